# The two commands of the README: `make demo` and `make test`. Both install what is missing and build first.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = cmake ninja-build g++ ccache qt6-base-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libgl-dev \
           libpugixml-dev libzip-dev libfreexl-dev libgtest-dev libgmock-dev libbenchmark-dev \
           libgeographiclib-dev xvfb xauth zlib1g-dev liborcus-dev libxlsxwriter-dev poppler-utils imagemagick \
           desktop-file-utils appstream pandoc clang libclang-rt-14-dev zip
KAVREL = $(BUILD)/kavrel
DEMO_FILE = samples/demo-station.sam

.PHONY: deps configure build test demo gui bench package clean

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
	    --rose out/rose.png --rose out/rose.svg --title "Demo station" --kml out/kml
	@echo "Written: out/report.txt out/count.csv out/distribution.csv out/rose.png out/rose.svg out/kml/"

gui: build
	@mkdir -p samples
	@test -f $(DEMO_FILE) || $(KAVREL) --make-demo $(DEMO_FILE)
	$(BUILD)/kavrel-view $(DEMO_FILE)

# A Debian package of both programs, the data files and the manual: build/kavrel-view_*.deb.
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) out
