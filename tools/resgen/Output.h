#pragma once

#include "Picture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace resgen
{

// Writes generated files under one resource root and remembers the first failure.
class Output
{
public:
    explicit Output(std::filesystem::path root);

    void Png(const Picture& picture, const std::string& relativePath);
    void Jpeg(const Picture& picture, const std::string& relativePath, int quality);
    void Bytes(const std::vector<unsigned char>& bytes, const std::string& relativePath);
    // Records a failure; an empty message is no failure.
    void Fail(const std::string& message);

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

private:
    // Creates the folders of a file; empty path when that fails.
    std::filesystem::path Prepare(const std::string& relativePath);

    std::filesystem::path root_;
    std::string error_;
};

} // namespace resgen
