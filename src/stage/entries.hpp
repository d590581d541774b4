// The entry points of a form of vector register, Form, defined after it by
// the form's file (forms/*.cpp), in the form's namespace: the only names the
// file gives the rest of the program, which forms.hpp declares.

Taken take(char* block, std::size_t& from, std::size_t to, std::int32_t* values)
{
    return stage::take<Form>(block, from, to, values);
}

Least below(const std::int32_t* values, std::size_t count, std::int32_t bound)
{
    return stage::below<Form>(values, count, bound);
}
