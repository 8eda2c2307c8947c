# A thin front to CMake.
#   make          optimised build into build/
#   make test     AddressSanitizer + UBSan build into build-asan/, then every test
#   make install  PREFIX=/usr/local DESTDIR=
#   make bench    optimised build, then speed and memory beside ptop and cat (bench/README.md)
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

.PHONY: all test install demo fuzz bench clean

all:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPASINDENT_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build build -j $(JOBS)

demo: all
	./build/pasindent examples/demo.pas

test:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPASINDENT_SANITIZE=ON >/dev/null
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

install: all
	cmake -S . -B build -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	DESTDIR=$(DESTDIR) cmake --install build

bench: all
	bash bench/run

clean:
	rm -rf build build-asan build-fuzz
