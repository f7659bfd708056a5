// The words' readings kept by the phonetic engine: what is found again is
// what was read, context by context.
#include "phonetics/wordcache.h"

#include <QTest>

using namespace orvane::phonetics;

namespace {

bool same(const WordPieces& a, const WordPieces& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].length != b[i].length || a[i].codes != b[i].codes)
            return false;
    return true;
}

} // namespace

class TestWordCache : public QObject {
    Q_OBJECT
private slots:
    void foundAsRead();
    void emptiedWhenFull();
};

void TestWordCache::foundAsRead() {
    // A word in each context, œ, silent pieces, a piece of many codes.
    struct Case {
        std::u32string word;
        WordContext context;
        WordPieces pieces;
    };
    const std::vector<Case> cases{
        {U"chat", {false, 0}, {{2, "S"}, {1, "a"}, {1, ""}}},
        {U"chat", {true, 0}, {{4, "x"}}},
        {U"chat", {false, 1}, {{4, "y"}}},
        {U"chat", {false, -1}, {{4, "z"}}},
        {U"cœur", {false, 0}, {{1, "k"}, {2, "9"}, {1, "R"}}},
        {U"été", {false, 0}, {{1, "e"}, {1, "t"}, {1, "e"}}},
        {U"x", {false, 0}, {{1, std::string(200, 'k')}}},
        {U"vide", {false, 0}, {}},
    };
    WordCache cache;
    WordPieces out;
    for (const Case& c : cases) {
        QVERIFY(!cache.find(c.word, c.context, out));
        cache.add(c.word, c.context, c.pieces);
    }
    for (const Case& c : cases) {
        QVERIFY(cache.find(c.word, c.context, out));
        QVERIFY(same(out, c.pieces));
    }
    // A letter outside Latin-1 and œ is not kept, and never found as another.
    cache.add(U"ŝa", {}, {{2, "q"}});
    QVERIFY(!cache.find(U"ŝa", {}, out));
}

void TestWordCache::emptiedWhenFull() {
    WordCache cache;
    WordPieces out;
    const WordPieces pieces{{1, "a"}, {2, "bc"}};
    std::u32string first;
    for (int i = 0; i < 600000; ++i) {
        std::u32string word;
        for (int n = i; n > 0 || word.empty(); n /= 26)
            word += char32_t(U'a' + n % 26);
        if (i == 0)
            first = word;
        cache.add(word, {}, pieces);
        QVERIFY(cache.find(word, {}, out));
        QVERIFY(same(out, pieces));
    }
    QVERIFY(!cache.find(first, {}, out)); // emptied once on the way
}

QTEST_GUILESS_MAIN(TestWordCache)
#include "tst_wordcache.moc"
