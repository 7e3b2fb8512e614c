#!/bin/sh
# Regenerates the default station list resources/Stations/MetStations.xml.gz from NOAA's station history.
# usage: tools/make-station-list.sh [isd-history.csv]   (default: ../shared/data/stations/isd-history.csv)
# NOAA publishes the file at https://www.ncei.noaa.gov/pub/data/noaa/isd-history.csv (public domain).
set -e
cd "$(dirname "$0")/.."
csv=${1:-../shared/data/stations/isd-history.csv}
cmake --build build --target make-station-list
build/make-station-list "$csv" resources/Stations/extra-stations.txt resources/Stations/MetStations.xml.gz
