/*
 * Writes pictures and raw bytes below one root folder. Each writer first asks Prepare for the full
 * path, and any error text goes to Fail, which keeps the first one. From then on Prepare returns
 * an empty path, so later writes are skipped and callers can check Ok once at the end.
 */
#include "Output.h"

#include <fstream>
#include <system_error>

namespace resgen
{

Output::Output(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path Output::Prepare(const std::string& relativePath)
{
    if (!Ok())
    {
        return {};
    }
    // The path must stay relative: joining an absolute one would discard root_.
    const std::filesystem::path file = root_ / relativePath;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec)
    {
        Fail(file.parent_path().string() + ": " + ec.message());
        return {};
    }
    return file;
}

void Output::Png(const Picture& picture, const std::string& relativePath)
{
    const std::filesystem::path file = Prepare(relativePath);
    if (!file.empty())
    {
        // An empty text from SavePng means success, and Fail ignores it.
        Fail(picture.SavePng(file));
    }
}

void Output::Jpeg(const Picture& picture, const std::string& relativePath, int quality)
{
    const std::filesystem::path file = Prepare(relativePath);
    if (!file.empty())
    {
        Fail(picture.SaveJpeg(file, quality));
    }
}

void Output::Bytes(const std::vector<unsigned char>& bytes, const std::string& relativePath)
{
    const std::filesystem::path file = Prepare(relativePath);
    if (file.empty())
    {
        return;
    }
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check below also catches late write errors; a failed open
    // shows up there too.
    stream.close();
    if (!stream)
    {
        Fail(file.string() + ": cannot write");
    }
}

void Output::Fail(const std::string& message)
{
    if (error_.empty() && !message.empty())
    {
        error_ = message;
    }
}

} // namespace resgen
