// Orvane_Marquage: the markings of the layout editor from the command line.
// This file reads the arguments and the environment; the commands are in
// tool/, over the engines.
//
// Plain C++ without Qt: a start costs a few hundred microseconds, and the
// page markings work on the page's bytes (see pageengine.h).
#include "kernels/kernels.h"
#include "maitre/marking/tool/pagecommand.h"
#include "maitre/marking/tool/pronunciationcommand.h"
#include "maitre/marking/tool/soundscommand.h"
#include "maitre/marking/tool/syllablecommand.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

namespace {

// Turns the command line into one call of a command function and its result into the process's
// exit code. The help request is answered first; then the environment's kernel is settled, and
// main matches the argument count and words against each command's form. The chosen kernel is
// handed only to the letter-rule commands (syllables and page), yet a bad ORVANE_KERNEL stops the
// others too. Arguments that fit no form end in the usage text on the error stream.
const char* const kUsage =
    "Usage :\n"
    "  Orvane_Marquage syllabes\n"
    "      Lit des mots sur l'entrée standard (UTF-8, un mot par ligne) et écrit pour\n"
    "      chacun une ligne : ses syllabes en tableau JSON, par exemple [\"a\",\"mi\"].\n"
    "  Orvane_Marquage syllabes --prononciation [--orales]\n"
    "      Lit des lignes de texte (UTF-8) et écrit pour chacune ses syllabes selon la\n"
    "      prononciation en tableau JSON, morceaux de la ligne qui la redonnent ;\n"
    "      --orales : la syllabe muette finale rejoint celle d'avant (« table »).\n"
    "  Orvane_Marquage page MARQUAGE FICHIER\n"
    "      Lit la page de texte FICHIER (Windows-1252) et écrit sur la sortie standard,\n"
    "      en Windows-1252 avec CR LF après chaque ligne, la page que le marquage\n"
    "      construit (celle que l'éditeur écrit dans « TexteAlire2.html »).\n"
    "      MARQUAGE est l'un de :\n"
    "        syllabes-couleurs   syllabes en couleurs\n"
    "        syllabes-tirets     syllabes séparées par des tirets\n"
    "        lettres-muettes     lettres muettes finales marquées par des tirets\n"
    "        phrases-couleurs    phrases en couleurs\n"
    "        son=TEXTE           le son TEXTE (UTF-8) en rouge gras\n"
    "  Orvane_Marquage page MARQUAGE FICHIER --prononciation [--orales]\n"
    "      MARQUAGE est syllabes-couleurs, syllabes-tirets ou lettres-muettes : les\n"
    "      syllabes et les lettres muettes finales selon la prononciation (celles de\n"
    "      « Selon la prononciation » dans l'éditeur) ; --orales : syllabes orales.\n"
    "  Orvane_Marquage page sons FICHIER [--sons=SONS] [--muettes] [--liaisons] [--bdpq]\n"
    "      « Sons en couleurs » : chaque groupe de lettres du texte dans la couleur de\n"
    "      son son, puis une ligne de légende avant « <!--FIN--> ».\n"
    "        --sons=o,ɑ̃,wa   les sons à colorer, en API, séparés par des virgules ;\n"
    "                        o=#RRVVBB donne sa couleur à un son\n"
    "        --muettes       les lettres muettes en gris (selon la prononciation)\n"
    "        --liaisons      un petit arc sous chaque liaison\n"
    "        --bdpq          b, d, p et q chacun dans sa couleur\n"
    "      La page doit contenir la ligne « <!--DEBUT--> » puis une ligne « <!--FIN--> ».\n"
    "  Orvane_Marquage sons\n"
    "      Lit des lignes de texte (UTF-8) et écrit pour chacune un tableau JSON de ses\n"
    "      morceaux [texte, son] : son en API, \"\" pour une lettre muette, null hors lettres.\n"
    "  Orvane_Marquage --help\n"
    "      Affiche cette aide.\n"
    "\n"
    "La variable d'environnement ORVANE_KERNEL (portable, sse2 ou avx512) impose le noyau\n"
    "de calcul ; sans elle, le meilleur que le processeur permet est pris.\n"
    "\n"
    "Code de sortie : 0 réussite, 1 page refusée ou illisible (ou noyau impossible),\n"
    "2 arguments incorrects.\n";

// Writes to stderr, so that a caller reading standard output never takes the help for an answer.
// The 2 is the exit code that the text above promises for bad arguments.
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// The kernel named by ORVANE_KERNEL, or the dispatcher's when it is unset;
// null, said in French, for a name unknown or a kernel the processor lacks.
const orvane::kernels::Kernels* kernelFromEnvironment() {
    namespace k = orvane::kernels;
    const char* name = std::getenv("ORVANE_KERNEL");
    // A variable set to an empty value counts as unset: "ORVANE_KERNEL= Orvane_Marquage syllabes"
    // runs on the dispatcher's kernel.
    if (!name || !*name)
        return &k::dispatched();
    const std::optional<k::Kernel> kernel = k::named(name);
    // An unknown name is refused rather than replaced by the dispatcher's choice, so a misspelt
    // name cannot pass for a run on the kernel asked for.
    if (!kernel) {
        // The names listed in this message are written by hand, as they are in the usage text: a
        // kernel added or renamed must be changed in both.
        std::fprintf(stderr,
                     "ORVANE_KERNEL=%s : noyau inconnu (les noyaux sont portable, sse2 et "
                     "avx512).\n",
                     name);
        return nullptr;
    }
    // Checked before the kernel is handed out, since running instructions that the processor lacks
    // would kill the process instead of giving a message.
    if (!k::available(*kernel)) {
        std::fprintf(stderr,
                     "ORVANE_KERNEL=%s : ce processeur n'a pas les instructions de ce noyau.\n",
                     name);
        return nullptr;
    }
    return &k::of(*kernel);
}

} // namespace

int main(int argc, char** argv) {
    namespace tool = orvane::markingtool;
    // Answered before the environment is read, so the help still shows when ORVANE_KERNEL is
    // wrong.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The answers leave in blocks of their own: written as they are, not
    // copied again into the standard output's buffer.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // The reason for a null is already on stderr, so main only has to return 1. This comes before
    // the arguments are matched: with both a bad kernel and bad arguments, the code is 1, not 2.
    const orvane::kernels::Kernels* kernel = kernelFromEnvironment();
    if (!kernel)
        return 1;
    // Stays as it is when no form below matches. The order of the tests counts: "page sons F
    // --bdpq" has argc 5 and would also fit the spokenPage test, so the "sons" test stands before
    // it and passes on one option, argv[4]. With no option the span is empty.
    int code = tool::kBadArguments;
    if (argc == 2 && std::strcmp(argv[1], "syllabes") == 0)
        code = tool::syllables(*kernel);
    else if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "syllabes") == 0 &&
             std::strcmp(argv[2], "--prononciation") == 0 &&
             (argc == 3 || std::strcmp(argv[3], "--orales") == 0))
        code = tool::syllablesByPronunciation(stdin, stdout,
                                              argc == 4 ? orvane::phonetics::SyllableMode::Oral
                                                        : orvane::phonetics::SyllableMode::Written);
    else if (argc == 2 && std::strcmp(argv[1], "sons") == 0)
        code = tool::sounds(stdin, stdout);
    else if (argc >= 4 && std::strcmp(argv[1], "page") == 0 && std::strcmp(argv[2], "sons") == 0)
        code = tool::soundColourPage(argv[3],
                                     std::span<const char* const>(argv + 4, std::size_t(argc - 4)));
    else if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "page") == 0)
        code = tool::spokenPage(argv[2], argv[3],
                                std::span<const char* const>(argv + 4, std::size_t(argc - 4)));
    else if (argc == 4 && std::strcmp(argv[1], "page") == 0)
        code = tool::page(argv[2], argv[3], *kernel);
    // A command that itself returns kBadArguments gets the usage text too; any other result
    // becomes the exit code unchanged.
    return code == tool::kBadArguments ? usage() : code;
}
