// The program's console and results-file texts, byte for byte, written down
// once for every test that compares output.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/heap_blocks.h"

namespace mux11::test {

// ------------------------------------------------------------------ console

// Shown before the name is read; no line break.
inline constexpr std::string_view FILE_NAME_PROMPT = "Enter file name: ";

// The three lines after the first perfect individual; the last one has no
// line break.
inline constexpr std::string_view CONTINUE_PROMPT =
    "A solution has been found!\n"
    "Do you want to continue to see the success rate?\n"
    "Y or N? - ";

// "Run N: 7\n": the letter N is part of the text.
[[nodiscard]] std::string RunLine(int runIndex);
// "Generation N: 12\n".
[[nodiscard]] std::string GenerationLine(int generationIndex);

// "Unable to open NAME for appending.\n".
[[nodiscard]] std::string OpenFailureMessage(std::string_view fileName);

// In the order of HeapBlock; no line break.
inline constexpr std::array<std::string_view, NUM_HEAP_BLOCKS> OUT_OF_MEMORY_MESSAGES = {
    "Error! No memory for pNumMinTerminaisCrom!!",
    "Error! No memory for pNumMinTerminaisGene!!",
    "Error! No memory for pCasosFitness!!",
    "Error! No memory for pRespostas!!",
};
[[nodiscard]] std::string_view OutOfMemoryMessage(HeapBlock block);

// On the error stream, when the memory for the experiment's state cannot be had.
inline constexpr std::string_view STATE_OUT_OF_MEMORY_MESSAGE =
    "mux11: out of memory: the experiment cannot go on\n";

// On the error stream, when a write to the results file fails: the name and
// the system's reason for `error` (an errno value).
[[nodiscard]] std::string WriteFailureMessage(std::string_view fileName, int error);

// ------------------------------------------------------------- results file

// The 9 header lines. Line 6 ends in one blank, line 7 in two.
inline constexpr std::string_view HEADER =
    "Number of runs: 100\n"
    "Number of generations: 400\n"
    "Population size: 250\n"
    "Maximum fitness: 1600\n"
    "\n"
    "Function and terminal set: \n"
    "I  a  b  c  1  2  3  4  5  6  7  8  \n"
    "(I- if (x,y,z) function: if x is 1, y is evaluated, otherwise z is evaluated)\n"
    "\n";
inline constexpr int HEADER_LINES = 9;

// The note for a population that died out, then an empty line. The accented
// letters are single ISO-8859-1 bytes (0xE7, 0xE3, 0xED), never UTF-8.
inline constexpr std::string_view EXCLUSION_NOTE =
    "Popula\xE7\xE3o exclu\xED"
    "da!\n"
    "\n";

inline constexpr std::string_view SUCCESS_RATE_PREFIX = "Success rate: ";
// "Success rate: 0.37\n" for the rate as printed ("0.37").
[[nodiscard]] std::string SuccessRateLine(std::string_view printedRate);

// The fixed lines of the first-solution report, numbered from 1: the title
// (1), the column heading (2), the 160 cases (3 to 162), three empty lines,
// the solution's title (166), an empty line, the tree's title (168), its
// three levels (169 to 171), the expression (172) and three empty lines.
inline constexpr std::string_view REPORT_CASES_TITLE = "Fitness cases: ";
inline constexpr std::string_view REPORT_CASES_HEADING = "abc12345678 ";
inline constexpr std::string_view REPORT_SOLUTION_TITLE =
    "Your solution with maximum fitness 1600:";
inline constexpr std::string_view REPORT_TREE_TITLE = "Expression Tree: ";
inline constexpr std::array<std::string_view, 3> REPORT_TREE_LEVELS = {"I", "III", "IIIIIIIII"};
inline constexpr int REPORT_LINES = 175;
inline constexpr int REPORT_FIRST_CASE_LINE = 3;
inline constexpr int REPORT_EXPRESSION_LINE = 172;

// The whole report: the 160 case lines (11 digits each) and the 27 symbols
// of the solution in their places among the fixed lines.
[[nodiscard]] std::string FirstSolutionReport(const std::vector<std::string>& caseLines,
                                              std::string_view solution);

}  // namespace mux11::test
