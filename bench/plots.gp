# The bench's plots, from the tables qisort-bench --plot-data writes out of
# a run's JSON: gnuplot -e "dir='build/plots'" bench/plots.gp
# Legends sit outside the data; colours are the Okabe-Ito set, which reads
# on white and to colour-blind eyes; native is blue, Wine orange.
if (!exists("dir")) dir = "."
set datafile missing "-"
set terminal pngcairo size 1500,950 font ",10"
set grid
set key noopaque nobox font ",9"
shapes = "Shuffled FewDistinct AllEqual Ascending Descending PipeOrgan SortedSwapped"
native = "#0072B2"
wine = "#E69F00"
# One colour and point per routine column, the same in every plot.
array colour[9] = ["#0072B2", "#D55E00", "#56B4E9", "#E69F00", "#CC79A7", "#000000", "#009E73", "#7F7F7F", "#882255"]
do for [k=1:9] { set linetype k lc rgb colour[k] lw 1.5 pt k ps 0.8 }

# The headline over sizes: QiSort / QuickSort on each shape.
set output dir."/qisort-quicksort.png"
set terminal pngcairo size 1200,650 font ",10"
set title "QiSort / QuickSort over sizes: median of paired rounds with 95% interval (below 1: QiSort faster)"
set logscale x 2
set format x "2^{%L}"
set xlabel "n (elements per sort)"
set ylabel "QiSort's time / QuickSort's time"
set key outside right top title "input shape"
set rmargin 30
plot for [k=0:7] dir."/qisort_quicksort.dat" using 1:(column(2+3*k)):(column(3+3*k)):(column(4+3*k)) \
         with yerrorlines lt k+1 title columnhead(2+3*k), \
     1 with lines lc "black" dt 2 title "QuickSort's time (1.0)"
unset rmargin

# Time over n log2 n: flat for an n log n sort, rising for an n^2 one. Seven
# panels and, in the eighth place, the legend they share.
set output dir."/shapes.png"
set terminal pngcairo size 1600,950 font ",10"
set multiplot layout 2,4 title "ns per element / log2 n (time over n log2 n) against n, each shape"
set logscale y 2
set xlabel "n (elements per sort)"
set ylabel "ns per element / log2 n"
set key off
set title
do for [s in shapes] {
    set title s
    plot for [k=2:*] dir."/shape_".s.".dat" using 1:k with linespoints lt k-1 title columnhead(k)
}
unset title
unset logscale
unset border
unset tics
unset xlabel
unset ylabel
unset grid
set key center center title "routine" font ",10"
set yrange [0:1]
set xrange [0:1]
plot for [k=2:9] dir."/shape_Shuffled.dat" using (NaN):(NaN) with linespoints lt k-1 title columnhead(k)
unset multiplot
set border
set tics
set grid
set autoscale

# Median of the per-round ratios with their 95% interval; 1 is std::sort.
set output dir."/ratios.png"
set multiplot layout 2,4 title "time / std::sort's time on the same inputs: median of paired rounds, 95% interval"
set logscale x 2
set format x "2^{%L}"
set xlabel "n (elements per sort)"
set ylabel "time / std::sort's time"
set key off
do for [s in shapes] {
    set title s
    plot for [k=0:7] dir."/ratio_".s.".dat" using 1:(column(2+3*k)):(column(3+3*k)):(column(4+3*k)) \
         with yerrorlines lt k+1 title columnhead(2+3*k)
}
unset title
unset logscale
unset border
unset tics
unset xlabel
unset ylabel
unset grid
set key center center title "routine" font ",10"
set yrange [0:1]
set xrange [0:1]
plot for [k=0:7] dir."/ratio_Shuffled.dat" using (NaN):(NaN) with linespoints lt k+1 title columnhead(2+3*k)
unset multiplot
set border
set tics
set grid
set autoscale

# The ratios to std::sort on the timing data, native and the 32-bit build
# side by side, with the bars they are held to.
set output dir."/timing.png"
set terminal pngcairo size 1400,650 font ",10"
set title "Timing data (2,500,000 values): time / std::sort's time, median of paired rounds with 95% interval"
set format x "%g"
set xlabel "routine"
set ylabel "time / std::sort's time"
set style fill solid 0.6 border -1
set boxwidth 0.38
set yrange [0:*]
set xtics rotate by -30 font ",9" nomirror
set key outside right top title ""
set rmargin 26
stats dir."/timing.dat" using 1 nooutput
set xrange [-0.7:STATS_max+0.7]
load dir."/timing_bars.gp"
# Without a Windows run, its bars and bar line are left out, not drawn empty.
wine_plot = have_wine ? \
    '"" using ($1+0.2):6 with boxes lc rgb wine title "32-bit build under Wine", ' . \
    '"" using ($1+0.2):7:(0):($8-$7) with vectors nohead lc "black" lw 2 notitle, ' . \
    'wine_bar with lines lc rgb wine dt 2 lw 2 title sprintf("Wine bar for QiSort (%.2f)", wine_bar), ' : ''
eval 'plot dir."/timing.dat" using ($1-0.2):3:xticlabels(2) with boxes lc rgb native title "native (x86-64)", ' . \
     '"" using ($1-0.2):4:(0):($5-$4) with vectors nohead lc "black" lw 2 title "95% interval", ' . wine_plot . \
     'native_bar with lines lc rgb native dt 2 lw 2 title sprintf("native bar for QiSort (%.2f)", native_bar), ' . \
     '1 with lines lc "black" lw 1 title "std::sort''s time (1.0)"'
set autoscale x
unset rmargin

# Which cut-off is fastest on this machine, beside the program's 16.
set output dir."/cutoff.png"
set terminal pngcairo size 1300,650 font ",10"
set title "Cut-off sweep on the timing data: time / QiSort's (cut-off 16), median of paired rounds with 95% interval"
set xlabel "cut-off (ranges of fewer elements go to insertion sort)"
set ylabel "time / QiSort's time at cut-off 16"
set xtics norotate 4 font ",10"
set yrange [*:*]
set autoscale y
set key outside below
set y2label "comparisons per element"
set y2tics
set ytics nomirror
set arrow 1 from 16, graph 0 to 16, graph 1 nohead lc "black" dt 3
set label 1 "the program's cut-off (16)" at 16.5, graph 0.95 left
plot dir."/cutoff.dat" using 1:3:4:5 with yerrorlines lt 1 title "time ratio (left axis)", \
     "" using 1:6 axes x1y2 with linespoints lt 2 dt 3 title "comparisons per element, counting run (right axis)", \
     1 with lines lc "black" dt 2 title "QiSort's time at 16 (1.0)"
