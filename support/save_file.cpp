#include "support/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

SaveWriteFunction save_write_function = ::write;

namespace {

bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = save_write_function(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;  // a write that makes no progress: the disk is full
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The mode the new file gets: the old file's, or what a new file would get.
mode_t file_mode(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Whether the permission bits that apply to us forbid writing the file (the
// owner's bits for our own files, so a 0444 level is kept even for root).
bool write_forbidden(const struct stat& st) {
    if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) == 0;
    if (st.st_gid == ::getegid()) return (st.st_mode & S_IWGRP) == 0;
    return (st.st_mode & S_IWOTH) == 0;
}

bool fail(std::string* reason, const std::string& why) {
    if (reason) *reason = why;
    return false;
}

}  // namespace

bool save_file_replacing(const std::string& path, const std::string& text, std::string* reason) {
    // Write beside the real file when the path is a symbolic link, so the link stays.
    std::string target = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return fail(reason, "it is not a plain file");
        if (write_forbidden(st)) return fail(reason, "the file is read-only");
    }
    std::string pattern = target + ".saving-XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(reason, std::strerror(errno));
    int error = 0;
    auto step = [&](bool done) {
        if (!done && error == 0) error = errno ? errno : EIO;
        return done;
    };
    errno = 0;
    bool ok = step(write_all(fd, text));
    ok = ok && step(::fchmod(fd, file_mode(target)) == 0);
    ok = ok && step(::fsync(fd) == 0);
    ok = step(::close(fd) == 0) && ok;
    ok = ok && step(::rename(temp.data(), target.c_str()) == 0);
    if (!ok) {
        ::unlink(temp.data());
        return fail(reason, std::strerror(error));
    }
    return true;
}
