/*
 * Exercises the Osp::Base::Log settings by writing lines with AppLog and AppLogException and
 * searching the text that comes out. The tests look at three outlets: a file in a scratch folder,
 * the echo held by a LogCapture, and a sink callback. File, terminal mode and sink are set without
 * any object and so outlast a test body, which is why the tests set them again before they end.
 */
#include <osp/Base.h>

#include "LogCapture.h"
#include "ProcessTag.h"
#include "SpecialFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{

std::filesystem::path TempFolder()
{
    // An existing folder is no error for create_directories, so one left behind by an aborted run
    // does not stop the next.
    auto dir = std::filesystem::temp_directory_path() / ("base_log_test_" + test_folders::ProcessTag());
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

TEST(LogTest, LinesGoToTheFileWithTheirTag)
{
    auto dir = TempFolder();
    Osp::Base::Log::SetFile((dir / "Log.txt").string());
    AppLog("one %d", 1);
    AppLogException("two");
    Osp::Base::Log::SetFile("");
    std::ifstream in(dir / "Log.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[INFO]"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("> one 1\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("[EXCEPTION]"), std::string::npos) << text.str();
    std::filesystem::remove_all(dir);
}

TEST(LogTest, ALogFileThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    auto dir = TempFolder();
    auto path = dir / "Log.txt";
    for (const SpecialFiles::Named& special : SpecialFiles::All())
    {
        if (special.kind == SpecialFiles::Kind::Oversized)
            continue;
        SpecialFiles::Make(path, special.kind, 0);
        // The capture starts before SetFile so that a refusal reported during that very call is
        // not missed.
        LogCapture capture;
        Osp::Base::Log::SetFile(path.string());
        AppLog("after the refusal");
        std::string echoed = capture.Text();
        Osp::Base::Log::SetFile("");
        EXPECT_NE(echoed.find("Refusing the log file " + path.string()), std::string::npos)
            << special.name << ": " << echoed;
        EXPECT_NE(echoed.find("after the refusal"), std::string::npos) << special.name;
    }
    std::filesystem::remove_all(dir);
}

TEST(LogTest, ASinkTakesEveryLineWhileSetAndTheFileStillGetsThem)
{
    auto dir = TempFolder();
    Osp::Base::Log::SetFile((dir / "Log.txt").string());
    Osp::Base::Log::SetTerminal(Osp::Base::Log::TERMINAL_SILENT);
    std::string taken;
    // The callback holds a reference to taken, so the sink has to be cleared while that string
    // still lives. The line logged after the clearing must turn up in the file but not in taken.
    Osp::Base::Log::SetSink([&](const std::string& line) { taken += line; });
    AppLog("kept %d", 1);
    AppLogException("a problem");
    Osp::Base::Log::SetSink(nullptr);
    AppLog("after the sink");
    Osp::Base::Log::SetTerminal(Osp::Base::Log::TERMINAL_EVERYTHING);
    Osp::Base::Log::SetFile("");
    EXPECT_NE(taken.find("[INFO]"), std::string::npos) << taken;
    EXPECT_NE(taken.find("> kept 1\n"), std::string::npos) << taken;
    EXPECT_NE(taken.find("[EXCEPTION]"), std::string::npos) << taken;
    EXPECT_NE(taken.find("> a problem\n"), std::string::npos) << taken;
    EXPECT_EQ(taken.find("after the sink"), std::string::npos) << taken;
    std::ifstream in(dir / "Log.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("> kept 1\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("> after the sink\n"), std::string::npos) << text.str();
    std::filesystem::remove_all(dir);
}
