# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack after it has installed the build into the package's staging folder: adds Debian's
# copyright file and the changelog (NEWS.md in Debian's changelog form, see debian/changelog.awk)
# under usr/share/doc/aphora, compresses the manual pages and the changelog as Debian wants them,
# and gives AphoraSS.scr, the screen saver's second name, the screen saver's manual page.
set(stage ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${stage}/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${doc})
file(COPY_FILE ${CPACK_APHORA_SOURCE_DIR}/dist/debian/copyright ${doc}/copyright)

execute_process(COMMAND awk -v package=${CPACK_PACKAGE_NAME} -v "maintainer=${CPACK_DEBIAN_PACKAGE_MAINTAINER}"
                        -f ${CPACK_APHORA_SOURCE_DIR}/dist/debian/changelog.awk ${CPACK_APHORA_SOURCE_DIR}/NEWS.md
                OUTPUT_FILE ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)

file(GLOB manuals ${stage}/share/man/man*/*.[1-9])
foreach(file IN LISTS manuals ITEMS ${doc}/changelog)
  # -n leaves out the name and time, so that the same sources give the same package.
  execute_process(COMMAND gzip -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(CREATE_LINK AphoraSS.1.gz ${stage}/share/man/man1/AphoraSS.scr.1.gz SYMBOLIC)
