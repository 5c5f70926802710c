# The bench's plots, from the tables qisort-bench --plot-data writes out of
# a run's JSON: gnuplot -e "dir='build/plots'" bench/plots.gp
if (!exists("dir")) dir = "."
set datafile missing "-"
set terminal pngcairo size 1500,900 font ",10"
set grid
set key top left font ",8" opaque box
shapes = "Shuffled FewDistinct AllEqual Ascending Descending PipeOrgan"

# Time over n log2 n: flat for an n log n sort, rising for an n^2 one.
set output dir."/shapes.png"
set multiplot layout 2,3 title "ns per element / log2 n (time over n log2 n) against n"
set logscale x 2
set logscale y 2
set format x "2^{%L}"
set xlabel "n"
do for [s in shapes] {
    set title s
    plot for [k=2:*] dir."/shape_".s.".dat" using 1:k with linespoints title columnhead(k)
}
unset multiplot

# Median of the per-round ratios with their 95% interval; 1 is std::sort.
set output dir."/ratios.png"
set multiplot layout 2,3 title "time / std::sort's on the same inputs: median of paired rounds, 95% interval"
do for [s in shapes] {
    set title s
    plot for [k=0:*] dir."/ratio_".s.".dat" using 1:(column(2+3*k)):(column(3+3*k)):(column(4+3*k)) \
         with yerrorlines title columnhead(2+3*k)
}
unset multiplot

# The headline ratios on the timing data, native and the 32-bit build.
set output dir."/timing.png"
set terminal pngcairo size 1200,600 font ",10"
unset logscale
set format x "%g"
set title "Timing data (2,500,000 values): time / std::sort's, median of paired rounds with 95% interval"
set xlabel ""
set ylabel "ratio to std::sort"
set style fill solid 0.4
set boxwidth 0.6
set yrange [0:*]
set xtics rotate by -30 font ",8"
set key off
plot dir."/timing.dat" using 1:3:xticlabels(2) with boxes, \
     "" using 1:3:4:5 with yerrorbars lc "black" pt 0, \
     0.82 with lines dt 2 lc "red" title "0.82", 0.90 with lines dt 2 lc "blue" title "0.90", \
     1 with lines lc "black" notitle

# Which cut-off is fastest on this machine.
set output dir."/cutoff.png"
set title "Cut-off sweep on the timing data: time / QiSort's (cut-off 16), median of paired rounds with 95% interval"
set xlabel "cut-off (ranges below it go to insertion sort)"
set ylabel "ratio to QiSort"
set xtics norotate 4 font ",10"
set yrange [*:*]
set key top right
set y2label "comparisons per element"
set y2tics
plot dir."/cutoff.dat" using 1:3:4:5 with yerrorlines title "time ratio", \
     "" using 1:6 axes x1y2 with linespoints dt 3 title "comparisons per element (counting run)", \
     1 with lines lc "black" dt 2 notitle
