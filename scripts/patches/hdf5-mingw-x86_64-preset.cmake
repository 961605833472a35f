# Read by HDF5's configure before its checks (cmake -C). One check runs a program that
# writes pac_Cconftest.out into its working folder and reads the file back from the
# build folder, where the program, run under wine, does not write it. Preset there is
# what it writes with MinGW x86-64, which has __float128 and quadmath.h: the decimal
# digits of long double and of __float128.
file(WRITE "${CMAKE_BINARY_DIR}/pac_Cconftest.out" "21;33;")
