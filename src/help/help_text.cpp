#include "help/help_text.h"

#include "help/help_document.h"

namespace logarix::help {

constexpr std::array<std::string_view, kBodyLineCount> kBodyLines = {
    // 0: title line
    "             LOGARIX (programme file logarix): Information and Help          ",
    // 1-12: general notes
    "LOGARIX is free to copy and share. It comes as it is, without any warranty:  ",
    "you use it at your own risk, and should check any result that matters.       ",
    "It runs in a terminal window or on a text console of at least 80 columns by  ",
    "24 lines that shows colour, as xterm and the many terminals compatible with  ",
    "it do. A larger terminal shows the screen in its middle; a smaller one is    ",
    "asked to grow, or the programme waits until it has been enlarged. If your    ",
    "terminal keeps F1 or F11 for itself, free them in its settings.              ",
    "In the main menu F9 and F10 step the background colour up and down, and F11  ",
    "and F12 the colour of the menu and the forms. There are 16 of each, 0 to 15; ",
    "the programme starts with background colour 11 and menu colour 2. To start   ",
    "with others, give them on the command line, background first, for example    ",
    "logarix 6 12. Anything but a whole number from 0 to 15 there is ignored.     ",
    // 13-33: what the programme does and how to use it
    "LOGARIX offers twelve conversions, each with a quantity in decibels or a unit",
    "built on them (dBm, dBW, dB mV). In the menu press a conversion's key, 1 to 9",
    "or A to C, or move the bar with the arrows and press Enter. Its form shows   ",
    "three fields with their limits, labels and values. Type over the highlighted ",
    "value: each character typed replaces the one under the cursor and the rest of",
    "the old value stays, so 100 typed over 1.000 W gives 10000 W; Del removes    ",
    "what is left. Editing keys: Left, Right, Home and End move the cursor, Del   ",
    "deletes the character under it and Backspace the one before it, Ins switches ",
    "between overwrite (underline cursor) and insert mode (block cursor). For     ",
    "100 W in dBm press 3, type 100, press Del twice, then Enter: 50.00 dBm.      ",
    "Enter, or Up or Down to another field, stores the entry and recalculates the ",
    "others; every digit typed is kept, though fewer are shown. An entry that is  ",
    "not a number or lies outside the limits only beeps; the old value comes back.",
    "In field 1 of choices 3 to 5 a unit may follow the value: pW, nW, \xE6W, mW, kW ",
    "or MW in 3, pV, nV, \xE6V, mV, kV or MV in 4 and 5. Letters are case-sensitive  ",
    "(m is milli, M mega); u or a \xE6 key types \xE6. A prefix counts only with its    ",
    "unit letter; without one, values are watts or volts. Limits and values may be",
    "in scientific notation, 1E-6 for 0.000001 and 5E4 for 50000; e is shown as E.",
    "Long numbers show commas between thousands; typed commas are ignored, never a",
    "decimal point, so 1,000.5 is a thousand and a half. Esc closes a form, F1    ",
    "shows this help, and Alt X in the main menu quits.                           ",
    // 34: glossary title
    "             Units and terms used in the programme.                          ",
    // 35-37: Decibel
    "A tenth of a bel: ten times the base-10 logarithm of a power ratio, or twenty",
    "times that of a voltage ratio across equal impedances. It is a ratio, not an ",
    "absolute measure: 3.010 dB is twice the power and 6.021 dB twice the voltage.",
    // 38-39: Neper
    "The natural logarithm of a voltage ratio, or half that of a power ratio, used",
    "mainly in cable and filter work: 1 neper = 8.686 dB, 1 dB = 0.1151 neper.    ",
    // 40-42: Return loss
    "How far the reflected power lies below the forward power, in dB; the higher, ",
    "the better the match. A return loss of 14 dB is a VSWR of about 1.5:1 (1.499 ",
    "to 1), and 1.5:1 is 13.98 dB. A perfect match has an infinite return loss.   ",
    // 43-46: VSWR
    "Voltage standing wave ratio. On a mismatched line the forward and reflected  ",
    "waves add up to a standing wave; the VSWR is its highest voltage divided by  ",
    "its lowest. A perfect match is 1:1, and 2:1 means a Rho of 0.3333 and a      ",
    "return loss of 9.542 dB. VSWR = (1 + Rho) / (1 - Rho).                       ",
    // 47-55: Mismatch loss
    "The part of the power that a source matched to the line fails to deliver to a",
    "mismatched load, -10 Log(1 - Rho squared) dB: 0.5115 dB, about 0.5 dB, at 2:1",
    "and 3.100 dB at 6:1; half the power (3.010 dB) is lost at 5.828:1. This power",
    "is not burnt up: it is reflected. A matching device such as an antenna tuner ",
    "sends it back towards the load, so that with a short, low-loss line nearly   ",
    "all of it arrives. The line between tuner and load still runs at the load's  ",
    "VSWR, and that raises its loss, as the next section shows. Menu choice 6     ",
    "gives Rho, return loss and mismatch loss from the VSWR, Rho or return loss;  ",
    "menu choice 7 gives the total loss of a line ending in a mismatched load.    ",
    // 56-61: extra loss due to VSWR
    "A mismatched line carries the reflected wave as well as the forward one, so  ",
    "its loss is higher than its matched loss. A load VSWR of 2:1 raises a matched",
    "loss of 2 dB to 2.315 dB. On long lines, of more than 10 dB matched loss, 2:1",
    "adds 0.51 dB, nearly all of its mismatch loss, while the VSWR at the line    ",
    "input comes close to 1:1. Menu choice 7 gives the total loss and the input   ",
    "VSWR from the load VSWR and the matched loss.                                ",
    // 62-64: Rho
    "The reflection coefficient: the reflected voltage divided by the forward one ",
    "at the load, from 0 for a perfect match to 1 for an open or a short circuit. ",
    "Rho = (VSWR - 1) / (VSWR + 1); the return loss is -20 Log Rho dB.            ",
    // 65-67: dBm
    "A power level in decibels above 1 milliwatt: 0 dBm is 1 mW, 30 dBm is 1 W.   ",
    "dBW is the same above 1 watt, so dBW = dBm - 30. Menu choice 3 converts      ",
    "between watts, dBm and dBW: 5 mW is 6.990 dBm or -23.01 dBW.                 ",
    // 68-70: dB mV
    "dB mV, also written dBmV: a voltage level in decibels above 1 millivolt, used",
    "in television and cable distribution with a 75 \xEA impedance, where 0 dBm is   ",
    "48.75 dB mV. Menu choice 5 converts between volts, dB mV and dBm in 75 \xEA.    ",
    // 71-75: Zo
    "The characteristic impedance of a transmission line, set by the size and the ",
    "spacing of its conductors and by its insulation: 50 or 75 \xEA for coaxial      ",
    "cable, 300 to 600 \xEA for ribbon or open-wire line. A line ended in its Zo     ",
    "shows that impedance at its input, whatever its length. Menu choice 4 gives  ",
    "the power of a voltage across an impedance: 1 V across 50 \xEA is 13.01 dBm.    ",
    // 76-88: Noise factor
    "The signal-to-noise ratio at the input of an amplifier or a receiver divided ",
    "by that at its output, with the input noise that of a source at 290 kelvins. ",
    "A perfect, noiseless amplifier has a noise factor of 1.                      ",
    "A resistor, or any matched source, delivers the noise power kTB: Boltzmann's ",
    "constant k, 1.38E-23 joules per kelvin, times its temperature T in kelvins   ",
    "times the bandwidth B in hertz. At 290 K, about 17\xF8"
    "C, this is -174 dBm in    ",
    "each hertz of bandwidth, or -114.0 dBm in 1 MHz.                             ",
    "An antenna delivers the noise of what it looks at. Aimed at the ground and   ",
    "the horizon, as on the HF and VHF bands, it is near 290 K, and man-made and  ",
    "sky noise often add more. A dish pointed at a satellite sees mostly the cold ",
    "sky, under 30 K, so that there the noise of the receiver itself matters most.",
    "Menu choice 8 converts between noise figure, noise factor and noise          ",
    "temperature.                                                                 ",
    // 89-91: Noise figure
    "The noise factor F in decibels, 10 Log F, measured with a 290 K source. A    ",
    "noise figure of 1 dB is a noise factor of 1.259 and a noise temperature of   ",
    "75.09 K; 3 dB is 288.6 K, about as noisy as the 290 K source itself.         ",
    // 92-104: Kelvins
    "Noise temperature: the noise of an amplifier given as the temperature that a ",
    "matched resistor at its input would need to make the same noise, 290 (F - 1) ",
    "kelvins. It suits low-noise work: 0.5 dB and 0.6 dB lie only 0.1 dB apart,   ",
    "but as 35.39 K and 42.96 K the difference is plain to see.                   ",
    "Noise temperatures add: an antenna at 50 K ahead of a receiver at 75 K gives ",
    "a system noise temperature of 125 K. The noise of a second stage counts at   ",
    "the input divided by the gain of the first: behind 20 dB (100 times) of gain ",
    "a second stage with a 10 dB noise figure (2610 K) adds only 26.10 K to the   ",
    "75.09 K of a 1 dB first stage, 101.19 K in all. So a first stage with enough ",
    "gain sets the noise of the whole receiver. A loss ahead of an amplifier, such",
    "as a feed line or a filter, adds noise of its own: at 290 K a loss of L dB   ",
    "has a noise figure of L dB and a gain of -L dB. That is why a preamplifier   ",
    "goes at the antenna, ahead of the feed line.                                 ",
    // 105-110: cascaded noise figures
    "Menu choice 9 gives the overall noise figure of two stages from the noise    ",
    "figure and gain of the first and the noise figure of the second: 1 dB with 20",
    "dB gain, followed by 10 dB, gives 1.300 dB. Add any loss ahead of the first  ",
    "amplifier to its noise figure and take it off its gain; add a loss between   ",
    "the stages to the noise figure of the second. For more stages work from the  ",
    "last one back, taking each result as the second stage of the next step.      ",
    // 111-120: Path loss
    "The free-space loss between two isotropic antennas in line of sight, which   ",
    "comes from the spreading of the wave over an ever larger sphere: 32.44 dB    ",
    "plus 20 Log of the frequency in MHz plus 20 Log of the distance in km. It    ",
    "rises by 6 dB for each doubling of the distance or of the frequency; 100 MHz ",
    "over 10 km gives 92.44 dB. Add the gains of the two antennas in dBi to find  ",
    "the loss between real antennas. The formula holds only in the far field:     ",
    "menu choice A raises the distance to at least two wavelengths (600 m at 1    ",
    "MHz), as nearer than that the antennas couple through their near fields.     ",
    "Ground reflections, obstacles and the curvature of the earth are not allowed ",
    "for; a real path usually loses more.                                         ",
    // 121-127: Yagi gain
    "The gain of a Yagi depends mostly on its boom length, measured from the      ",
    "reflector to the last director, in wavelengths. Menu choice C estimates the  ",
    "gain in dBi of a well designed Yagi from the boom length, for booms of a     ",
    "quarter wavelength (7.68 dBi) up to 25 wavelengths (23.00 dBi), or up to     ",
    "100 m at 75 MHz and below. Good designs come within about 0.2 dB of it; a    ",
    "2 m boom at 144 MHz gives 11.46 dBi. It is for a single Yagi: a stack of two ",
    "adds nearly 3 dB more.                                                       ",
    // 128-131: Dish gain
    "The gain in dBi of a parabolic dish from its diameter, for an illumination   ",
    "efficiency of about 55%, usual with a good feed. Surface errors are not      ",
    "allowed for. The beamwidth is also given, 70 wavelengths divided by the      ",
    "diameter, in degrees: a 10 m dish at 1296 MHz gives 40.11 dBi and 1.620\xF8.    ",
    // 132-140: Distribution
    "Press W while this help is shown to write all its pages to the text file     ",
    "LOGARIX.DOC in the current directory, the one LOGARIX was started from. An   ",
    "older LOGARIX.DOC there is replaced unless it is read-only or a link; nothing",
    "is written when the disk is nearly full, and no message is shown either way. ",
    "The file has 164 lines of code page 437 text, each ending in CR LF.          ",
    "In this help Page Down or Space shows the next page and Page Up the previous ",
    "one, the Up and Down arrows move by one line, and Space on the last page goes",
    "back to the first. Any other key takes you back to where you were.           ",
    "LOGARIX may be copied and given away freely, unchanged and free of charge.   ",
};

constexpr std::array<std::string_view, kHeadingCount> kSectionHeadings = {
    "Programme description",
    "Extra loss due to VSWR",
    "Cascaded noise figures",
    "LOGARIX, December 2026",
};

constexpr std::array<std::string_view, kTermCount> kGlossaryTerms = {
    "Decibel      ", "Neper        ", "Return loss  ", "VSWR",
    "Mismatch loss", "Rho          ", "dBm          ", "dBm mV",
    "Zo           ", "Noise factor ", "Noise figure ", "Kelvins",
    "Path loss    ", "Yagi gain    ", "Dish gain    ", "Distribution ",
};

namespace {

template <std::size_t N>
constexpr bool AllOfLength(const std::array<std::string_view, N>& lines, std::size_t length) {
  for (std::string_view line : lines)
    if (line.size() != length) return false;
  return true;
}

template <std::size_t N>
constexpr bool NoneLongerThan(const std::array<std::string_view, N>& texts, std::size_t capacity) {
  for (std::string_view text : texts)
    if (text.size() > capacity) return false;
  return true;
}

static_assert(AllOfLength(kBodyLines, kHelpLineLength));
static_assert(NoneLongerThan(kSectionHeadings, kHeadingCapacity));
static_assert(kSectionHeadings[kHeadingCount - 1].size() == kHeadingCapacity);
static_assert(NoneLongerThan(kGlossaryTerms, kTermCapacity));

}  // namespace

}  // namespace logarix::help
