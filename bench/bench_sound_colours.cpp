// « Sons en couleurs » on a page of 100,000 words of French, the whole
// process of « Orvane_Marquage page sons » timed from start to exit (target:
// under 2 s). The text: sentences of everyday French, every third line with
// three words of the French dictionary (wfrench) so that the page holds the
// many distinct words a long real text does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kSentences[] = {
    "Le petit garçon regarde les oiseaux qui chantent dans le jardin de sa grand-mère.",
    "Ce matin, nous sommes allés à l'école en vélo avec nos amis.",
    "Les enfants mangent des gâteaux au chocolat pendant la récréation.",
    "Il fait beau aujourd'hui : le soleil brille et le vent est doux.",
    "Maman prépare une soupe de légumes pour le repas du soir.",
    "Le chat dort sur le canapé pendant que le chien aboie dehors.",
    "Dans la forêt, on entend le bruit des feuilles et le cri d'un hibou.",
    "Mon frère aime lire des histoires de pirates et de trésors cachés.",
    "Quand il pleut, les escargots sortent et traversent le chemin.",
    "La maîtresse écrit la date au tableau et les élèves la recopient.",
    "Nous avons vu un bateau blanc qui partait vers une île lointaine.",
    "Ils jouent au ballon dans la cour jusqu'à ce que la cloche sonne.",
    "Un oiseau a fait son nid tout en haut du grand chêne.",
    "Elle a peint un tableau plein de couleurs pour l'anniversaire de son père.",
    "Les feuilles tombent en automne et couvrent le sol d'un tapis doré.",
    "Tout à coup, un lapin blanc est sorti de son terrier.",
    "Le boulanger se lève très tôt pour faire le pain et les croissants.",
    "Après le dîner, toute la famille regarde les étoiles dans le ciel.",
};

std::vector<std::string> dictionaryWords() {
    std::vector<std::string> words;
    std::ifstream in("/usr/share/dict/french");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.find('\'') == std::string::npos)
            words.push_back(line);
    return words;
}

// UTF-8 to Windows-1252 for the Latin-1 letters and « œ »; the page is in the
// code page as every page is.
std::string toAnsi(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += char(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
            out += char(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else if (c == 0xC5 && i + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[i + 1]) == 0x93) {
            out += char(0x9C);
            ++i;
        } else {
            out += '?';
        }
    }
    return out;
}

// The page file, 100,000 words of text; its path.
std::string writePage() {
    const std::string path = "/tmp/orvane_bench_sons_couleurs.html";
    const std::vector<std::string> dict = dictionaryWords();
    std::string page = "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body>\r\n"
                       "<!--DEBUT-->\r\n<img src=\"logo.jpg\">\r\n";
    std::size_t words = 0, line = 0, pick = 0;
    const std::size_t n = sizeof kSentences / sizeof *kSentences;
    while (words < 100000) {
        std::string text = kSentences[line % n];
        if (line % 3 == 2 && !dict.empty()) {
            text += " Mots :";
            for (int k = 0; k < 3; ++k) {
                pick = (pick + 7919) % dict.size();
                text += " " + dict[pick];
            }
            text += ".";
        }
        for (char c : text)
            words += c == ' ';
        ++words;
        page += toAnsi(text) + "<br>\r\n";
        ++line;
    }
    page += "<!--FIN-->\r\n</body></html>\r\n";
    std::ofstream(path, std::ios::binary) << page;
    return path;
}

void BM_SoundColoursPage(benchmark::State& state) {
    const std::string path = writePage();
    const std::string command = std::string(ORVANE_MARQUAGE) + " page sons " + path +
                                " --sons=o,ɑ̃,wa --muettes --liaisons --bdpq > /dev/null";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            return state.SkipWithError("the command failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["mots"] = 100000;
    std::remove(path.c_str());
}
BENCHMARK(BM_SoundColoursPage)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
