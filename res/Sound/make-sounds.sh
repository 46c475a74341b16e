#!/bin/sh
# Makes the client's short WAV sounds with sox; the committed files were made by this script.
set -e
cd "$(dirname "$0")"
f="-r 22050 -c 1 -b 16"
# Stone on wood: a short, dull knock.
sox -n $f Move.wav synth 0.07 sine 900 synth 0.07 brownnoise mix fade q 0.002 0.07 0.06 gain -6
sox -n $f Back.wav synth 0.09 sine 660:440 fade q 0.005 0.09 0.05 gain -8
sox -n $f Next.wav synth 0.09 sine 440:660 fade q 0.005 0.09 0.05 gain -8
sox -n $f Start.wav synth 0.12 sine 523 : synth 0.12 sine 659 : synth 0.22 sine 784 fade q 0.005 0.46 0.1 gain -8
sox -n $f Attention.wav synth 0.12 sine 988 : synth 0.06 sine 0 gain -100 : synth 0.12 sine 988 fade q 0.005 0.30 0.03 gain -6
sox -n $f System.wav synth 0.18 sine 740 fade q 0.005 0.18 0.1 gain -8
sox -n $f End.wav synth 0.14 sine 784 : synth 0.14 sine 659 : synth 0.26 sine 523 fade q 0.005 0.54 0.12 gain -8
sox -n $f Warn.wav synth 0.25 square 330 fade q 0.005 0.25 0.05 gain -16
sox -n $f Boot.wav synth 0.35 sawtooth 300:150 fade q 0.005 0.35 0.1 gain -16
