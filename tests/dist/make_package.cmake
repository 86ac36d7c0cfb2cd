# SPDX-License-Identifier: GPL-3.0-or-later
# The package tests' fixture: makes the Debian package from the build with cpack, into a folder of
# its own (cpack stages the files there too), so that nothing else the tests run is touched.
# Usage: cmake -DCPACK=... -DCONFIG=.../CPackConfig.cmake -DOUT=FOLDER -P make_package.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} --config ${CONFIG} -G DEB -B ${OUT} COMMAND_ERROR_IS_FATAL ANY)
