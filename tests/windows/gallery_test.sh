#!/usr/bin/env bash
# The screen gallery rendered by the Windows program under wine matches docs/gallery/, picture
# for picture, as the Linux program's does.
#
# usage: gallery_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/wine.sh" "$1" "$2"
exec "$windows_source/tools/gallery" --torqal "$torqal" --check
