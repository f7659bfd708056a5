// Our corrections: each one is a word whose letters our rules cannot read
// and espeak-ng reads wrong, or a short word said the school way; each has
// its line in tests/phonetics/mots_ecole.tsv.
#include "lecture.h"

#include <string>
#include <unordered_map>

namespace orvane::phonetique {

namespace {

// One word and its reading. pieces is a run of letters=sound items split by spaces, taken left to
// right; nothing after the = means the letters are silent. So les, "l=l e=e s=", is l, e said [e],
// and a silent s.
struct Entry {
    // Both pointers aim at string literals, which live as long as the program. The table's
    // string_view keys lean on that: a word built at run time would leave them dangling.
    const char32_t* word;
    // Sounds are written in IPA here, and one group may carry two of them: x=ks in xylophone,
    // gu=gɥ in aiguille, ay=ei in pays. How the letters are grouped matters as much as the sounds,
    // since it decides which letters are shown together.
    const char32_t* pieces;
};

// A word is found in exactly the form written here, so a plural needs its own entry: fusil and
// fusils, tabac and tabacs, client and clients. There is one reading for a word and no look at its
// neighbours, so plus has its s silent and tous has it sounded whatever the sentence. A silent
// last consonant still gets its item, as the t= of doigt; leave it out and that letter belongs to
// no piece.
constexpr Entry kCorrections[] = {
    // The little words: [ə] in le de je ce que se ne me te; -es, -et.
    {U"le", U"l=l e=ə"}, {U"de", U"d=d e=ə"}, {U"je", U"j=ʒ e=ə"}, {U"ce", U"c=s e=ə"},
    {U"que", U"qu=k e=ə"}, {U"se", U"s=s e=ə"}, {U"ne", U"n=n e=ə"}, {U"me", U"m=m e=ə"},
    {U"te", U"t=t e=ə"}, {U"les", U"l=l e=e s="}, {U"des", U"d=d e=e s="},
    {U"mes", U"m=m e=e s="}, {U"tes", U"t=t e=e s="}, {U"ses", U"s=s e=e s="},
    {U"ces", U"c=s e=e s="}, {U"es", U"e=ɛ s="}, {U"est", U"e=ɛ s= t="}, {U"et", U"e=e t="},
    {U"un", U"un=œ̃"}, {U"aux", U"au=o x="}, {U"eu", U"eu=y"}, {U"eue", U"eu=y e="},
    {U"eus", U"eu=y s="}, {U"as", U"a=a s="}, {U"os", U"o=ɔ s=s"}, {U"dos", U"d=d o=o s="},
    {U"gars", U"g=g a=a r= s="},
    // Words of their own.
    {U"monsieur", U"m=m o=ə n= s=s i=j eu=ø r="},
    {U"messieurs", U"m=m e=e ss=s i=j eu=ø r= s="},
    {U"oignon", U"oi=ɔ gn=ɲ on=ɔ̃"}, {U"oignons", U"oi=ɔ gn=ɲ on=ɔ̃ s="},
    {U"second", U"s=s e=ə c=g on=ɔ̃ d="}, {U"seconde", U"s=s e=ə c=g on=ɔ̃ d=d e="},
    {U"août", U"a= oû=u t=t"}, {U"pays", U"p=p ay=ei s="},
    {U"paysage", U"p=p ay=ei s=z a=a g=ʒ e="}, {U"paysan", U"p=p ay=ei s=z an=ɑ̃"},
    {U"clef", U"c=k l=l e=e f="}, {U"sept", U"s=s e=ɛ p= t=t"},
    {U"septième", U"s=s e=ɛ p= t=t i=j è=ɛ m=m e="}, {U"doigt", U"d=d oi=wa g= t="},
    {U"doigts", U"d=d oi=wa g= t= s="}, {U"vingt", U"v=v in=ɛ̃ g= t="},
    {U"automne", U"au=o t=t o=ɔ m= n=n e="}, {U"respect", U"r=ʁ e=ɛ s=s p=p e=ɛ c= t="},
    {U"aspect", U"a=a s=s p=p e=ɛ c= t="}, {U"porc", U"p=p o=ɔ r=ʁ c="},
    {U"solennel", U"s=s o=ɔ l=l e=a nn=n e=ɛ l=l"},
    {U"iguane", U"i=i gu=gw a=a n=n e="}, {U"zinc", U"z=z in=ɛ̃ c=g"},
    {U"shampooing", U"sh=ʃ am=ɑ̃ p=p oo=w in=ɛ̃ g="}, {U"agenda", U"a=a g=ʒ en=ɛ̃ d=d a=a"},
    {U"œufs", U"œu=ø f= s="}, {U"bœufs", U"b=b œu=ø f= s="}, {U"tabac", U"t=t a=a b=b a=a c="},
    {U"estomac", U"e=ɛ s=s t=t o=ɔ m=m a=a c="}, {U"croc", U"c=k r=ʁ o=o c="},
    {U"femme", U"f=f e=a mm=m e="}, {U"femmes", U"f=f e=a mm=m e= s="},
    {U"xylophone", U"x=ks y=i l=l o=o ph=f o=ɔ n=n e="}, {U"yaourt", U"y=j a=a ou=u r=ʁ t=t"},
    {U"parking", U"p=p a=a r=ʁ k=k i=i ng=ŋ"}, {U"football", U"f=f oo=u t=t b=b a=o ll=l"},
    {U"week", U"w=w ee=i k=k"}, {U"end", U"e=ɛ n=n d=d"}, {U"sandwich", U"s=s an=ɑ̃ d=d w=w i=i ch=tʃ"},
    {U"fusil", U"f=f u=y s=z i=i l="}, {U"gentil", U"g=ʒ en=ɑ̃ t=t i=i l="},
    {U"outil", U"ou=u t=t i=i l="}, {U"persil", U"p=p e=ɛ r=ʁ s=s i=i l="},
    {U"chorale", U"ch=k o=ɔ r=ʁ a=a l=l e="}, {U"écho", U"é=e ch=k o=o"},
    {U"orchestre", U"o=ɔ r=ʁ ch=k e=ɛ s=s t=t r=ʁ e="}, {U"chœur", U"ch=k œu=œ r=ʁ"},
    {U"ville", U"v=v i=i ll=l e="}, {U"mille", U"m=m i=i ll=l e="},
    {U"village", U"v=v i=i ll=l a=a g=ʒ e="}, {U"tranquille", U"t=t r=ʁ an=ɑ̃ qu=k i=i ll=l e="},
    {U"million", U"m=m i=i ll=l i=j on=ɔ̃"}, {U"huit", U"h= u=ɥ i=i t=t"},
    {U"six", U"s=s i=i x=s"}, {U"dix", U"d=d i=i x=s"}, {U"cinq", U"c=s in=ɛ̃ q=k"},
    {U"neuf", U"n=n eu=œ f=f"}, {U"cent", U"c=s en=ɑ̃ t="}, {U"ans", U"an=ɑ̃ s="},
    {U"fils", U"f=f i=i l= s=s"}, {U"plus", U"p=p l=l u=y s="}, {U"tous", U"t=t ou=u s=s"},
    {U"mer", U"m=m e=ɛ r=ʁ"}, {U"fer", U"f=f e=ɛ r=ʁ"}, {U"ver", U"v=v e=ɛ r=ʁ"},
    {U"hiver", U"h= i=i v=v e=ɛ r=ʁ"}, {U"hier", U"h= i=j e=ɛ r=ʁ"},
    {U"cher", U"ch=ʃ e=ɛ r=ʁ"}, {U"fier", U"f=f i=j e=ɛ r=ʁ"}, {U"super", U"s=s u=y p=p e=ɛ r=ʁ"},
    {U"enfer", U"en=ɑ̃ f=f e=ɛ r=ʁ"}, {U"ciel", U"c=s i=j e=ɛ l=l"},
    {U"miel", U"m=m i=j e=ɛ l=l"}, {U"avec", U"a=a v=v e=ɛ c=k"},
    {U"sac", U"s=s a=a c=k"}, {U"lac", U"l=l a=a c=k"}, {U"bus", U"b=b u=y s=s"},
    {U"ours", U"ou=u r=ʁ s=s"}, {U"mars", U"m=m a=a r=ʁ s=s"}, {U"tennis", U"t=t e=e nn=n i=i s=s"},
    {U"cactus", U"c=k a=a c=k t=t u=y s=s"}, {U"autobus", U"au=o t=t o=o b=b u=y s=s"},
    {U"hélas", U"h= é=e l=l a=a s=s"}, {U"maïs", U"m=m a=a ï=i s=s"},
    {U"jus", U"j=ʒ u=y s="}, {U"dessus", U"d=d e=ə ss=s u=y s="},
    {U"dessous", U"d=d e=ə ss=s ou=u s="}, {U"net", U"n=n e=ɛ t=t"},
    {U"but", U"b=b u=y t=t"}, {U"ouest", U"ou=w e=ɛ s=s t=t"}, {U"est-ce", U"e=ɛ s=s t= c=s e=ə"},
    {U"eux", U"eu=ø x="}, {U"yeux", U"y=j eu=ø x="}, {U"œil", U"œ=œ il=j"},
    {U"gageure", U"g=g a=a g=ʒ e= u=y r=ʁ e="}, {U"aiguille", U"ai=e gu=gɥ i=i ll=j e="},
    {U"examen", U"e=ɛ x=gz a=a m=m en=ɛ̃"}, {U"album", U"a=a l=l b=b um=ɔm"},
    {U"parfum", U"p=p a=a r=ʁ f=f um=œ̃"}, {U"chien", U"ch=ʃ i=j en=ɛ̃"},
    {U"emmener", U"em=ɑ̃ m=m e=ə n=n er=e"}, {U"ennemi", U"e=ɛ nn=n e=ə m=m i=i"},
    {U"wagon", U"w=v a=a g=g on=ɔ̃"}, {U"kiwi", U"k=k i=i w=w i=i"},
    {U"baptême", U"b=b a=a p= t=t ê=ɛ m=m e="}, {U"compter", U"c=k om=ɔ̃ p= t=t e=e r="},
    {U"compte", U"c=k om=ɔ̃ p= t=t e="}, {U"poêle", U"p=p oê=wa l=l e="},
    {U"moelle", U"m=m oe=wa ll=l e="}, {U"sculpter", U"s=s c=k u=y l=l p= t=t e=e r="},
    {U"fête", U"f=f ê=ɛ t=t e="}, {U"client", U"c=k l=l i=i en=ɑ̃ t="},
    {U"clients", U"c=k l=l i=i en=ɑ̃ t= s="}, {U"orient", U"o=ɔ r=ʁ i=j en=ɑ̃ t="},
    {U"patient", U"p=p a=a t=s i=j en=ɑ̃ t="}, {U"riz", U"r=ʁ i=i z="},
    {U"gaz", U"g=g a=a z=z"}, {U"nez", U"n=n e=e z="}, {U"chez", U"ch=ʃ e=e z="},
    {U"très", U"t=t r=ʁ è=ɛ s="}, {U"après", U"a=a p=p r=ʁ è=ɛ s="},
    {U"exprès", U"e=ɛ x=ks p=p r=ʁ è=ɛ s="}, {U"exact", U"e=ɛ x=gz a=a c= t="},
    {U"fusils", U"f=f u=y s=z i=i l= s="}, {U"cerf", U"c=s e=ɛ r=ʁ f="},
    {U"nerf", U"n=n e=ɛ r=ʁ f="}, {U"legs", U"l=l e=ɛ g= s="},
    {U"tabacs", U"t=t a=a b=b a=a c= s="}, {U"blanc", U"b=b l=l an=ɑ̃ c="},
    {U"banc", U"b=b an=ɑ̃ c="}, {U"franc", U"f=f r=ʁ an=ɑ̃ c="}, {U"tronc", U"t=t r=ʁ on=ɔ̃ c="},
    {U"donc", U"d=d on=ɔ̃ c=k"}, {U"almanach", U"a=a l=l m=m a=a n=n a=a ch="},
    {U"linguistique", U"l=l in=ɛ̃ gu=gɥ i=i s=s t=t i=i qu=k e="},
    {U"aquarium", U"a=a qu=kw a=a r=ʁ i=j um=ɔm"}, {U"équateur", U"é=e qu=kw a=a t=t eu=œ r=ʁ"},
    {U"quatuor", U"qu=kw a=a t=t u=ɥ o=ɔ r=ʁ"}, {U"oiseau", U"oi=wa s=z eau=o"},
    {U"monsieur", U"m=m o=ə n= s=s i=j eu=ø r="},
};

// The list above turned into a map, so that a lookup costs one hash of the word and no parsing.
// Its keys are views of the literals, its values own their parsed pieces.
struct Table {
    std::unordered_map<std::u32string_view, WordPieces> words;
    Table() {
        // Room for the whole list at once, so that the map does not rehash while it is being
        // filled.
        words.reserve(std::size(kCorrections));
        // emplace keeps what is already there: if a word stands twice in the list, its first entry
        // decides and the later one is dropped. To change a reading, change the first.
        for (const Entry& e : kCorrections)
            words.emplace(e.word, parsePieces(e.pieces));
    }
};

} // namespace

// The listed reading of a word, or null when it has none, which callers must test for. The word
// has to come in lower case, with its accents and its œ, since the match is exact: "Monsieur" or
// "oeil" finds nothing.
const WordPieces* correction(std::u32string_view w) {
    // Built at the first call and kept until the program ends. The language makes this first
    // construction happen once even when several threads arrive together, and after it the table
    // is just read.
    static const Table table;
    const auto it = table.words.find(w);
    // The pointer goes into the static table, which does not change after it is built, so it stays
    // good for later calls and the caller must not free it.
    return it == table.words.end() ? nullptr : &it->second;
}

} // namespace orvane::phonetique
