/* The start-up floor: a static program without a C library that does
   nothing but end with status 0, through the exit system call itself. No
   program can start and end in less; a run of it is what the kernel's
   fork, exec and exit cost. For x86-64 Linux:
     gcc -O2 -static -nostdlib -fno-stack-protector -o only_exit only_exit.c */
void _start(void)
{
    __asm__ volatile("mov $60, %%eax\n\txor %%edi, %%edi\n\tsyscall" ::: "rax", "rdi", "memory");
    __builtin_unreachable();
}
