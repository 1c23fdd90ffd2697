// Every fuzz target's start: the log stays silent while the target runs.
#include <osp/Base.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Osp::Base::Log::SetTerminal(Osp::Base::Log::TERMINAL_SILENT);
    return 0;
}
