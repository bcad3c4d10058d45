# Run as a script (cmake -P) at build time: writes the page twice from the
# stamped page, whose head holds a @SITE@ line. logarix.html leaves it out
# and stands alone; the site's index.html puts there the manifest and the
# icon that make the site installable, and beside it the manifest and the
# service worker, whose cache is named after the page and manifest it keeps.
#   -DSTAMPED=  the stamped page   -DPAGE=  logarix.html to write
#   -DSITE=     the site's folder  -DSOURCES=  the web frontend's folder
cmake_minimum_required(VERSION 3.20)
file(READ "${STAMPED}" page)
string(FIND "${page}" "@SITE@\n" at)
if(at LESS 0)
  message(FATAL_ERROR "${STAMPED} has no @SITE@ line")
endif()
string(REPLACE "@SITE@\n" "" alone "${page}")
file(WRITE "${PAGE}" "${alone}")

set(head "<link rel=\"manifest\" href=\"manifest.webmanifest\">\n<link rel=\"icon\" href=\"icon-192.png\">\n<link rel=\"apple-touch-icon\" href=\"icon-192.png\">\n")
string(REPLACE "@SITE@\n" "${head}" site "${page}")
file(WRITE "${SITE}/index.html" "${site}")
configure_file("${SOURCES}/site/manifest.webmanifest" "${SITE}/manifest.webmanifest" COPYONLY)
# The icons are drawn by the code the page carries: the page and the
# manifest name every version of the site.
file(READ "${SITE}/manifest.webmanifest" manifest)
string(SHA256 version "${site}${manifest}")
string(SUBSTRING "${version}" 0 16 VERSION)
configure_file("${SOURCES}/site/sw.js" "${SITE}/sw.js" @ONLY)
