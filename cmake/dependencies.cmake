# Libraries that come from the system; scripts/packages.txt names their Debian packages.

find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS regex)
# Expressions come from filter and map files that others wrote. The matcher gives up after this many
# steps (an exception, read as no match) where it is handed a bidirectional iterator, so backtracking
# that would otherwise run for seconds costs milliseconds; ordinary expressions stay far below it.
set_property(TARGET Boost::regex APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS BOOST_REGEX_MAX_STATE_COUNT=1000000)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core DBus Gui Multimedia Network PrintSupport Svg Test Widgets)

find_package(PkgConfig REQUIRED)
pkg_check_modules(pcap REQUIRED IMPORTED_TARGET libpcap)
pkg_check_modules(spandsp REQUIRED IMPORTED_TARGET spandsp)
pkg_check_modules(bcg729 REQUIRED IMPORTED_TARGET libbcg729)
pkg_check_modules(avcodec REQUIRED IMPORTED_TARGET libavcodec libavutil)
pkg_check_modules(kissfft REQUIRED IMPORTED_TARGET kissfft-float)
find_library(TAMSOR_GSM gsm REQUIRED)
