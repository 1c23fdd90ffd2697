/*
 * Turns the command-line arguments into a list of strings and runs the application from its
 * factory until it ends.
 */
#include "Tallix_GraphEdition.h"

#include <osp/App.h>
#include <osp/Base.h>

using namespace Osp::App;
using namespace Osp::Base;
using namespace Osp::Base::Collection;

int OspMain(int argc, char** argv)
{
    AppLog("Application started.");
    ArrayList args;
    args.Construct(10);
    for (int i = 0; i < argc; ++i)
        args.Add(*new String(argv[i]));
    result r = Application::Execute(Tallix_GraphEdition::CreateInstance, &args, 1);
    if (IsFailed(r))
    {
        AppLogException("Application execution failed-[%s].", GetErrorMessage(r));
        // RemoveAll(true) also deletes the strings made with new above, so both ways out need it.
        args.RemoveAll(true);
        return r & 0xFFFF;
    }
    args.RemoveAll(true);
    AppLog("Application finished.");
    return r;
}
