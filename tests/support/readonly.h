#pragma once
// Makes a folder or file read-only for the test that holds the guard, in a way that also stops
// root: as root, permissions stop nothing, so the path is bind-mounted over itself read-only in a
// mount namespace private to the calling thread; otherwise its write permissions are taken away.
#include <QString>

namespace testsupport {

class ReadOnlyPath {
public:
    explicit ReadOnlyPath(const QString& path);
    ~ReadOnlyPath();
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

    // False when the path could not be made read-only here (the reason is in Why()).
    bool Ok() const { return ok_; }
    QString Why() const { return why_; }

private:
    QString path_;
    bool ok_ = false;
    bool mounted_ = false;
    unsigned oldMode_ = 0;
    QString why_;
};

} // namespace testsupport
