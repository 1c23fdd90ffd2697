// The state behind ReportSaveResult (private to the platform).
#pragma once

namespace Osp
{
namespace App
{

// A new run of the application shows every kind of failed write again.
void ForgetSaveNotices();

} // namespace App
} // namespace Osp
