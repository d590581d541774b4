# Sourced by the scripts that test an installed or unpacked program.
# check_program COMMAND... runs the command on a short dialogue in the
# caller's $scratch folder, and fails the script unless the output is exactly
# the expected one, standard error is empty and the status is 0.
check_program() {
    local status=0
    printf '3 8 -4 5' | "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
    local want='n=a[0]=a[1]=a[2]=minimul este -4 si ordinul minimului este 2'
    if [[ $status -ne 0 || -s $scratch/err || "$(cat "$scratch/out")" != "$want" ]]; then
        echo "$*: status $status, output '$(cat "$scratch/out")', error '$(cat "$scratch/err")'" >&2
        exit 1
    fi
}
