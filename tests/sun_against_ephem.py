#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Holds the map's sun against PyEphem (Debian's python3-ephem), an
independent ephemeris: declination, equation of time, the subsolar point and
the sun's height at a few places, at moments spread over 1950 to 2100. Usage: sun_against_ephem.py SUN_POSITIONS_PROGRAM. Exits 77
(a skip for CTest) when PyEphem is missing."""

import math
import subprocess
import sys

try:
    import ephem
except ImportError:
    print("python3-ephem is not installed")
    sys.exit(77)

# Degrees: the map needs 0.01, a fortieth of a pixel; the formulas promise
# about 0.005, which the perturbation terms are needed for.
TOLERANCE = 0.006

# Solstices, equinoxes and plain days, at every hour of the clock in turn,
# from the first year to the last, and a few places from pole to pole.
MOMENTS = [
    "1950-01-01T00:00Z", "1950-06-21T06:30Z", "1955-03-21T12:00Z", "1961-09-23T18:45:30Z",
    "1968-12-21T03:15Z", "1972-02-29T23:59:59Z", "1979-07-04T09:00Z", "1984-11-11T15:20Z",
    "1991-05-05T21:05Z", "1999-12-31T23:59Z", "2000-01-01T12:00Z", "2003-08-15T01:00Z",
    "2009-10-31T07:30Z", "2012-06-20T23:09Z", "2016-03-20T04:30Z", "2020-12-21T10:02Z",
    "2024-02-29T12:00Z", "2027-01-03T18:00Z", "2027-06-21T18:00Z", "2031-04-17T16:40Z",
    "2038-01-19T03:14:07Z", "2044-09-22T14:00Z", "2050-06-21T02:00Z", "2057-11-02T20:20Z",
    "2063-03-20T08:08Z", "2071-07-30T11:11Z", "2078-12-22T05:55Z", "2085-05-18T19:00Z",
    "2092-09-21T22:45Z", "2099-02-28T13:30Z", "2100-06-21T00:00Z", "2100-12-31T23:59:59Z",
]
PLACES = [(52.52, 13.4), (-33.85, 151.21), (64.1, -21.9), (0.0, -78.5), (-77.85, 166.67), (89.9, 0.0)]


def ephem_sun(moment, north, east):
    """Declination, equation of time, subsolar point and height as PyEphem
    gives them: apparent geocentric place for the date, apparent sidereal
    time at Greenwich, height without refraction."""
    date = ephem.Date(moment.replace("-", "/").replace("T", " ").rstrip("Z"))
    sun = ephem.Sun(date)
    greenwich = ephem.Observer()
    greenwich.lat, greenwich.lon, greenwich.date = "0", "0", date
    hour_angle = math.degrees(greenwich.sidereal_time() - sun.g_ra)
    day_fraction = (float(date) + 0.5) % 1.0  # PyEphem's days start at noon
    equation = (hour_angle - (day_fraction * 360 - 180) + 180) % 360 - 180
    subsolar_east = (-hour_angle + 180) % 360 - 180
    place = ephem.Observer()
    place.lat, place.lon, place.date = str(north), str(east), date
    place.pressure = 0  # no refraction
    place.elevation = 0
    sun.compute(place)
    return [math.degrees(sun.g_dec), equation, math.degrees(sun.g_dec), subsolar_east, math.degrees(sun.alt)]


def main():
    lines = [(moment, place) for moment in MOMENTS for place in PLACES]
    stdin = "".join(f"{moment} {north} {east}\n" for moment, (north, east) in lines)
    result = subprocess.run([sys.argv[1]], input=stdin, capture_output=True, text=True, check=True)
    ours_lines = result.stdout.splitlines()
    assert len(ours_lines) == len(lines), result.stdout
    names = ["declination", "equation of time", "subsolar north", "subsolar east", "altitude"]
    failures = 0
    worst = [0.0] * len(names)
    for (moment, (north, east)), text in zip(lines, ours_lines):
        ours = [float(value) for value in text.split()]
        theirs = ephem_sun(moment, north, east)
        for i, name in enumerate(names):
            difference = abs((ours[i] - theirs[i] + 180) % 360 - 180)
            worst[i] = max(worst[i], difference)
            if difference > TOLERANCE:
                failures += 1
                print(f"{moment} at {north} {east}: {name} {ours[i]:.5f}, PyEphem {theirs[i]:.5f}")
    print("largest differences: " + ", ".join(f"{name} {w:.5f}" for name, w in zip(names, worst)))
    sys.exit(1 if failures else 0)


main()
