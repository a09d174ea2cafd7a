# Every target installs what is missing first, so a fresh Debian 12 machine needs nothing else.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: all deps build run test bench fuzz sanitize screenshots package clean

all: build

deps:
	@bash tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/korvidan

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	QT_QPA_PLATFORM=offscreen cmake --build $(BUILD) --target run-benchmarks

# Builds only the fuzz targets (the rest of the tree is not needed) and runs each for FUZZ_SECONDS:
# the page loader's bitmap checks, then the results and lesson loaders with their save-and-load-again
# properties, then the fault-tree import with its export-and-import-again property.
FUZZ_RUN = -max_total_time=$${FUZZ_SECONDS:-60} -timeout=10 -rss_limit_mb=2048 -max_len=65536
fuzz: deps
	@bash tools/install-deps.sh fuzz
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVIDAN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
	cmake --build build-fuzz -j $(JOBS) --target fuzz_page_loader fuzz_results fuzz_lesson fuzz_openpsa
	mkdir -p build-fuzz/fuzz-corpus/pages build-fuzz/fuzz-corpus/results build-fuzz/fuzz-corpus/lessons build-fuzz/fuzz-corpus/openpsa
	./build-fuzz/fuzz/fuzz_page_loader $(FUZZ_RUN) build-fuzz/fuzz-corpus/pages fuzz/corpus/pages
	./build-fuzz/fuzz/fuzz_results $(FUZZ_RUN) -dict=fuzz/results.dict build-fuzz/fuzz-corpus/results fuzz/corpus/results
	./build-fuzz/fuzz/fuzz_lesson $(FUZZ_RUN) -dict=fuzz/lesson.dict build-fuzz/fuzz-corpus/lessons fuzz/corpus/lessons
	./build-fuzz/fuzz/fuzz_openpsa $(FUZZ_RUN) -dict=fuzz/openpsa.dict build-fuzz/fuzz-corpus/openpsa fuzz/corpus/openpsa

sanitize: deps
	$(MAKE) BUILD=build-sanitize CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DKORVIDAN_SANITIZE=ON" test

screenshots: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/tools/korvidan-screenshots docs

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf build build-fuzz build-sanitize
