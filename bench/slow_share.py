#!/usr/bin/python3
"""A network share as a board's files may lie on one, for bench/share_runs.sh:
a FUSE passthrough of FOLDER at MOUNTPOINT that waits DELAY milliseconds
on every call a share answers over the wire (lookup and getattr, open,
create, readdir, rename, unlink, chmod, chown, fsync), with no attribute
or entry caching, so that each of them is a round trip.

    slow_share.py FOLDER MOUNTPOINT [DELAY]

Needs python3-fusepy (Debian) and /dev/fuse; runs until unmounted
(fusermount -u MOUNTPOINT).
"""
import errno
import os
import sys
import time

import fusepy


class SlowShare(fusepy.Operations):
    def __init__(self, root, delay):
        self.root = root
        self.delay = delay

    def _wait(self):
        time.sleep(self.delay)

    def _path(self, path):
        return os.path.join(self.root, path.lstrip("/"))

    def getattr(self, path, fh=None):
        self._wait()
        try:
            st = os.lstat(self._path(path))
        except OSError as e:
            raise fusepy.FuseOSError(e.errno)
        return {key: getattr(st, key) for key in (
            "st_mode", "st_nlink", "st_uid", "st_gid", "st_size",
            "st_atime", "st_mtime", "st_ctime")}

    def readdir(self, path, fh):
        self._wait()
        return [".", ".."] + os.listdir(self._path(path))

    def readlink(self, path):
        self._wait()
        return os.readlink(self._path(path))

    def open(self, path, flags):
        self._wait()
        return os.open(self._path(path), flags)

    def create(self, path, mode, fi=None):
        self._wait()
        return os.open(self._path(path), os.O_WRONLY | os.O_CREAT | os.O_EXCL,
                       mode)

    def read(self, path, size, offset, fh):
        os.lseek(fh, offset, os.SEEK_SET)
        return os.read(fh, size)

    def write(self, path, data, offset, fh):
        os.lseek(fh, offset, os.SEEK_SET)
        return os.write(fh, data)

    def truncate(self, path, length, fh=None):
        with open(self._path(path), "r+") as f:
            f.truncate(length)

    def flush(self, path, fh):
        return 0

    def release(self, path, fh):
        os.close(fh)
        return 0

    def fsync(self, path, datasync, fh):
        self._wait()
        os.fsync(fh)
        return 0

    def rename(self, old, new):
        self._wait()
        os.rename(self._path(old), self._path(new))

    def unlink(self, path):
        self._wait()
        os.unlink(self._path(path))

    def chmod(self, path, mode):
        self._wait()
        os.chmod(self._path(path), mode)

    def chown(self, path, uid, gid):
        self._wait()
        os.chown(self._path(path), uid, gid)

    def mkdir(self, path, mode):
        self._wait()
        os.mkdir(self._path(path), mode)

    def utimens(self, path, times=None):
        os.utime(self._path(path), times)

    def access(self, path, mode):
        if not os.access(self._path(path), mode):
            raise fusepy.FuseOSError(errno.EACCES)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    delay = float(sys.argv[3]) / 1000 if len(sys.argv) == 4 else 0.001
    fusepy.FUSE(SlowShare(os.path.abspath(sys.argv[1]), delay), sys.argv[2],
                foreground=True, nothreads=True, allow_other=True,
                default_permissions=True, attr_timeout=0, entry_timeout=0,
                negative_timeout=0)


if __name__ == "__main__":
    main()
