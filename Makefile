# The two commands of the README: `make demo` and `make test`. Both install what is missing and build first.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = cmake ninja-build g++ ccache qt6-base-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libgl-dev \
           libpugixml-dev libzip-dev libexpat1-dev libfreexl-dev libgtest-dev libgmock-dev libbenchmark-dev \
           libgeographiclib-dev xvfb xauth zlib1g-dev liborcus-dev libxlsxwriter-dev poppler-utils imagemagick \
           desktop-file-utils appstream pandoc clang libclang-rt-14-dev lld
KAVREL = $(BUILD)/kavrel
DEMO_FILE = samples/demo-station.sam

.PHONY: deps configure build test demo gui bench package clean fuzz screenshots

# Fuzzing (not part of build or test): clang with libFuzzer, AddressSanitizer and UBSan on every library.
# FUZZ_TIME seconds per target; corpora and findings stay in $(FUZZ_BUILD).
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 600
FUZZ_TARGETS = read settings stations sheets
FUZZ_SEEDS_read = tests/fixtures
FUZZ_SEEDS_settings = resources/embed
FUZZ_SEEDS_stations = tests/fixtures/stations
# Workbooks: seeds cut from the shared real books when they are there (they stay out of the repository).
SHARED_SHEETS ?= ../shared/data/sheets
FUZZ_SEEDS_sheets = $(FUZZ_BUILD)/seeds/sheets

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing missing packages:" $$missing; \
	    if [ "$$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi; \
	    $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi
	@# A decimal-comma locale lets the tests prove that met files and reports never follow the user's locale.
	@if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$$'; then \
	    if [ "$$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi; \
	    dpkg-query -W -f='$${Status}\n' locales 2>/dev/null | grep -q 'ok installed' || \
	        (DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq locales); \
	    $$SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen && $$SUDO locale-gen >/dev/null; \
	fi

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest -j2 --output-on-failure

demo: build
	@mkdir -p out samples
	@test -f $(DEMO_FILE) || $(KAVREL) --make-demo $(DEMO_FILE)
	$(KAVREL) $(DEMO_FILE) --report out/report.txt --csv-count out/count.csv --csv-dist out/distribution.csv \
	    --rose out/rose.png --rose out/rose.svg --title "Demo station" --kml out/kml --page out/page.pdf
	@echo "Written: out/report.txt out/count.csv out/distribution.csv out/rose.png out/rose.svg out/page.pdf out/kml/"

gui: build
	@mkdir -p samples
	@test -f $(DEMO_FILE) || $(KAVREL) --make-demo $(DEMO_FILE)
	$(BUILD)/kavrel-view $(DEMO_FILE)

# The guide's pictures (doc/guide/*.png), taken of the real window offscreen with the demo year. Run it
# after changing the window and commit the pictures: the guide and the package take them from doc/guide/.
screenshots: build
	@cmake --build $(BUILD) -j $(JOBS) --target guide-screenshots
	@mkdir -p samples doc/guide
	@test -f $(DEMO_FILE) || $(KAVREL) --make-demo $(DEMO_FILE)
	$(BUILD)/guide-screenshots doc/guide $(DEMO_FILE)
	@# No time stamps or text chunks, so that pictures of an unchanged window are the same bytes.
	@for f in doc/guide/*.png; do convert "$$f" -strip -define png:compression-level=9 -define png:exclude-chunks=date,time "$$f"; done

# A Debian package of both programs, the data files and the manual: build/kavrel-view_*.deb.
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	@cmake --build $(BUILD) --target benches -j $(JOBS)
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && [ ! -d "$$b" ] || continue; echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) out

fuzz: deps
	@CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DKAVREL_FUZZ=ON -DKAVREL_WITH_QT=OFF -DKAVREL_WITH_BENCH=OFF \
	    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" > /dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@mkdir -p $(FUZZ_BUILD)/findings
	@python3 tools/make-sheet-seeds.py $(SHARED_SHEETS) $(FUZZ_SEEDS_sheets)
	@for t in $(FUZZ_TARGETS); do \
	    mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	    seeds=$$(case $$t in read) echo $(FUZZ_SEEDS_read);; settings) echo $(FUZZ_SEEDS_settings);; \
	        stations) echo $(FUZZ_SEEDS_stations);; sheets) echo $(FUZZ_SEEDS_sheets);; esac); \
	    echo "== fuzz_$$t for $(FUZZ_TIME) s"; \
	    $(FUZZ_BUILD)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_TIME) -max_len=65536 -timeout=20 -print_final_stats=1 \
	        -artifact_prefix=$(FUZZ_BUILD)/findings/$$t- $(FUZZ_BUILD)/corpus/$$t $$seeds || exit 1; \
	done
