/*
 * Searches the file's accounts for those whose description resembles that of a company account.
 * TnRegexScore counts word hits with a regular expression, while TnRegexCdsHandler answers
 * containment, similarity, unique match and ordered listing. Its searches share an index that
 * Indexar builds from the dataset on first use and keeps until SetCdsArquivo is called again, so
 * later changes to the rows are not seen before that. Containment is tested in both directions,
 * with hashes of whole descriptions one way and three-byte sequences the other.
 */
#include "core/sped_ecd/nUtilImportacaoArquivoSpedContabil_U.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/base/Variant.h"
#include "framework/data/TnField.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>
#include <span>
#include <tuple>

namespace vorn::ecd {
namespace {

bool SoDigitosUtilSpedContabil(std::string_view s) {
    // Lets GetContasOrdenadas call std::stod without it throwing: an empty text, one with other
    // characters or one longer than 18 digits is refused.
    return !s.empty() && s.size() <= 18 &&
           std::ranges::all_of(s, [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string TextoDoCampoUtilSpedContabil(const fw::TnField* f) {
    // A column missing from the dataset and a null value both read as empty text, so Indexar
    // accepts datasets without some of the columns.
    return f == nullptr || f->IsNull() ? std::string{} : f->AsString();
}

// NormalizarTexto's cleaning of a text already upper-cased and trimmed.
std::string LimparMaiusculaUtilSpedContabil(std::string_view maiuscula) {
    const auto t =
        fw::LimparString(fw::LimparAcentuacao(maiuscula),
                         fw::ClasseChar::Letras | fw::ClasseChar::Digitos | fw::ClasseChar::Brancos);
    std::string r;
    r.reserve(t.size());
    for (const char c : t) {
        const bool branco = std::isspace(static_cast<unsigned char>(c)) != 0;
        // Drops leading blanks and all but the first of a run, and turns tabs and the like into a
        // space: "  CAIXA   GERAL " becomes "CAIXA GERAL".
        if (branco && (r.empty() || r.back() == ' ')) continue;
        r += branco ? ' ' : c;
    }
    while (!r.empty() && r.back() == ' ')
        r.pop_back();
    return r;
}

// HashTextoUtilSpedContabil and the prefix hashes in AcharContidas must use this same base, or no
// piece would ever be found.
constexpr std::uint64_t kBaseHashUtilSpedContabil = 0x100000001b3ULL;

// Polynomial hash of the bytes (modulo 2^64), so that a piece's hash comes from the prefixes' in O(1).
std::uint64_t HashTextoUtilSpedContabil(std::string_view s) {
    std::uint64_t h = 0;
    // For bytes x, y, z and base B the result is x*B*B + y*B + z. Overflow is well defined for
    // unsigned numbers and is the modulo itself.
    for (const char c : s)
        h = h * kBaseHashUtilSpedContabil + static_cast<unsigned char>(c);
    return h;
}

// Packs three bytes into the low 24 bits, so "ABC" gives 0x414243. The caller must make sure that
// p + 3 does not pass the end.
std::uint32_t TrigramaUtilSpedContabil(std::string_view s, std::size_t p) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[p])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[p + 1])) << 8) |
           static_cast<unsigned char>(s[p + 2]);
}

// Sorts (three bytes << 32 | position) by the three bytes, one byte a pass, each pass stable: entries made
// in position order come out sorted by both, cheaper than a comparison sort of the whole file's bytes.
void OrdenarTrigramasUtilSpedContabil(std::vector<std::uint64_t>& trigramas) {
    std::vector<std::uint64_t> aux(trigramas.size());
    // Goes from the lowest of the three bytes to the highest; since each pass keeps earlier ties
    // in order, the last pass leaves the whole key sorted.
    for (int desloc = 32; desloc < 56; desloc += 8) {
        // Counts go one slot to the right, so after the running sum slot b holds the first
        // position for byte b. With two entries of byte 0 and three of byte 1, slots 0, 1 and 2
        // hold 0, 2 and 5.
        std::array<std::size_t, 257> inicio{};
        for (const auto t : trigramas)
            ++inicio[((t >> desloc) & 0xffU) + 1];
        for (std::size_t b = 1; b < inicio.size(); ++b)
            inicio[b] += inicio[b - 1];
        // Reading forwards and advancing the slot after each write is what makes the pass stable.
        for (const auto t : trigramas)
            aux[inicio[(t >> desloc) & 0xffU]++] = t;
        trigramas.swap(aux);
    }
}

} // namespace

std::string NormalizarTexto(std::string_view texto, bool limpar) {
    auto t = fw::MaiusculaBR(fw::Trim(texto));
    // With limpar false, accents and punctuation take part in the comparison, as
    // GetOcorrenciaUnica wants; the containment search passes true.
    return limpar ? LimparMaiusculaUtilSpedContabil(t) : t;
}

std::string MontarExpressao(std::string_view texto) {
    std::string r;
    for (const auto& palavra : fw::StrToStrArray(fw::Trim(texto), " ")) {
        const auto p = fw::Trim(palavra);
        if (p.empty()) continue;
        // Joins the words as alternatives, each escaped so that its dots or brackets count as
        // plain text: "CAIXA GERAL" becomes "CAIXA|GERAL". A blank text gives an empty expression.
        r += (r.empty() ? "" : "|") + fw::EscaparRegex(p);
    }
    return r;
}

TnRegexScore::TnRegexScore(std::string_view expressao) : FExpressaoPreparada(MontarExpressao(expressao)) {
    // A blank description gets no regex, because an empty pattern would match anywhere; Calcular
    // then returns 0.
    if (!FExpressaoPreparada.empty())
        FRegexSearch = std::make_unique<fw::Regex>(FExpressaoPreparada, fw::OpcaoRegex::IgnorarCaixa);
}

int TnRegexScore::Calcular(std::string_view texto) const {
    // Counts hits, not distinct words: for "caixa geral", the text "Caixa geral da caixa" scores
    // 3.
    return FRegexSearch ? static_cast<int>(FRegexSearch->ContarOcorrencias(texto)) : 0;
}

int TnRegexScore::RegexCalcular(std::string_view expressao, std::string_view texto) {
    // Compiles the expression on each call; to test many texts, keep one object as
    // GetContasSemelhantes does.
    return TnRegexScore(expressao).Calcular(texto);
}

void TnRegexCdsHandler::SetCdsArquivo(fw::TnClientDataSet* cds) {
    FCdsArquivo = cds;
    // Forces a rebuild at the next search, even when the same dataset is given again after its
    // rows changed.
    indexado_ = false;
}

void TnRegexCdsHandler::Indexar() {
    if (indexado_) return;
    contas_.clear();
    analiticas_.clear();
    porDescricao_.clear();
    comprimentos_.clear();
    if (FCdsArquivo == nullptr) throw fw::ENError("Contas do arquivo não informadas.");
    auto& ds = *FCdsArquivo;
    // The scan moves the dataset's cursor, so the current row is remembered and restored at the
    // end.
    const auto bm = ds.GetBookmark();
    // A field stands for the current row's value: found once, read on every row.
    const auto* registro = ds.FindField(NomeFieldRegistro);
    const auto* data = ds.FindField(NomeFieldData);
    const auto* natureza = ds.FindField(NomeFieldNatureza);
    const auto* tipo = ds.FindField(NomeFieldTipo);
    const auto* nivel = ds.FindField(NomeFieldNivel);
    const auto* codigo = ds.FindField(NomeFieldClassificacao);
    const auto* superior = ds.FindField(NomeFieldClassificacaoAnt);
    const auto* aglutinacao = ds.FindField(NomeFieldClassificacaoAgl);
    const auto* descricao = ds.FindField(NomeFieldDescricao);
    std::set<std::size_t> comprimentos;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ContaIndexada c{.registro = TextoDoCampoUtilSpedContabil(registro),
                        .data = TextoDoCampoUtilSpedContabil(data),
                        .natureza = TextoDoCampoUtilSpedContabil(natureza),
                        .tipo = fw::MaiusculaBR(fw::Trim(TextoDoCampoUtilSpedContabil(tipo))),
                        .nivel = TextoDoCampoUtilSpedContabil(nivel),
                        .codigo = TextoDoCampoUtilSpedContabil(codigo),
                        .superior = TextoDoCampoUtilSpedContabil(superior),
                        .aglutinacao = TextoDoCampoUtilSpedContabil(aglutinacao),
                        .descricao = TextoDoCampoUtilSpedContabil(descricao)};
        // Two forms are kept: igual for exact comparison and limpa, made from it, for containment.
        c.igual = NormalizarTexto(c.descricao, false);
        c.limpa = LimparMaiusculaUtilSpedContabil(c.igual);
        // Containment, similarity and unique match start from these analytic accounts; the others
        // stay in contas_ as superiors and for the ordered listing.
        if (c.tipo == "A") {
            analiticas_.push_back(contas_.size());
            if (!c.limpa.empty()) {
                // The account is stored by its position, which is the current size because the
                // push comes below. Equal descriptions share a list.
                porDescricao_[HashTextoUtilSpedContabil(c.limpa)].push_back(contas_.size());
                comprimentos.insert(c.limpa.size());
            }
        }
        contas_.push_back(std::move(c));
    }
    if (bm.Valido()) ds.GotoBookmark(bm);
    // The set delivers the lengths in ascending order without repeats, and AcharContidas relies on
    // that order to stop early.
    comprimentos_.assign(comprimentos.begin(), comprimentos.end());
    IndexarTrigramas();
    // Set last, so that an exception on the way leaves the index marked as not built and the next
    // search starts over.
    indexado_ = true;
}

void TnRegexCdsHandler::IndexarTrigramas() {
    trigramas_.clear();
    faixasTrigrama_.clear();
    for (const auto i : analiticas_) {
        const auto& limpa = contas_[i].limpa;
        // Written as p + 3 <= size because size - 3 would wrap around for descriptions shorter
        // than three bytes.
        for (std::size_t p = 0; p + 3 <= limpa.size(); ++p)
            trigramas_.push_back((std::uint64_t{TrigramaUtilSpedContabil(limpa, p)} << 32) | i);
    }
    OrdenarTrigramasUtilSpedContabil(trigramas_);
    // A sequence repeated within one description gives equal neighbours after the sort: "ANANA"
    // yields ANA twice and keeps one.
    trigramas_.erase(std::unique(trigramas_.begin(), trigramas_.end()), trigramas_.end());
    for (std::size_t inicio = 0; inicio < trigramas_.size();) {
        const auto t = static_cast<std::uint32_t>(trigramas_[inicio] >> 32);
        auto fim = inicio + 1;
        while (fim < trigramas_.size() && static_cast<std::uint32_t>(trigramas_[fim] >> 32) == t)
            ++fim;
        // Each sequence maps to a half-open range of trigramas_, whose length tells how many
        // accounts hold it.
        faixasTrigrama_.emplace(t, std::pair{inicio, fim});
        inicio = fim;
    }
}

std::unique_ptr<fw::TnClientDataSet> TnRegexCdsHandler::NovoResultado(bool aglutinacao,
                                                                      bool ordenacao) const {
    auto ds = std::make_unique<fw::TnClientDataSet>("FCdsSemelhantes");
    // The two optional columns depend on the flags. Acrescentar must get the same aglutinacao
    // value as this method, since it writes to CLASSIFICACAOAGL by name.
    if (ordenacao) ds->AddField("ORDENACAO", fw::TipoCampo::Float);
    ds->AddField("REGISTRO", fw::TipoCampo::String, 10);
    ds->AddField("DATA", fw::TipoCampo::String, 20);
    ds->AddField("NATUREZA", fw::TipoCampo::String, 10);
    ds->AddField("TIPO", fw::TipoCampo::String, 1);
    ds->AddField("NIVEL", fw::TipoCampo::String, 5);
    ds->AddField("CLASSIFICACAO", fw::TipoCampo::String, 300);
    ds->AddField("CLASSIFICACAOANT", fw::TipoCampo::String, 300);
    if (aglutinacao) ds->AddField("CLASSIFICACAOAGL", fw::TipoCampo::String, 300);
    ds->AddField("DESCRICAO", fw::TipoCampo::String, 300);
    ds->CreateDataSet();
    return ds;
}

void TnRegexCdsHandler::Acrescentar(fw::TnClientDataSet& ds, const ContaIndexada& c, bool aglutinacao) const {
    ds.Append();
    ds.FieldByName("REGISTRO").SetValue(fw::Variant(c.registro));
    ds.FieldByName("DATA").SetValue(fw::Variant(c.data));
    ds.FieldByName("NATUREZA").SetValue(fw::Variant(c.natureza));
    ds.FieldByName("TIPO").SetValue(fw::Variant(c.tipo));
    ds.FieldByName("NIVEL").SetValue(fw::Variant(c.nivel));
    ds.FieldByName("CLASSIFICACAO").SetValue(fw::Variant(c.codigo));
    ds.FieldByName("CLASSIFICACAOANT").SetValue(fw::Variant(c.superior));
    if (aglutinacao) ds.FieldByName("CLASSIFICACAOAGL").SetValue(fw::Variant(c.aglutinacao));
    ds.FieldByName("DESCRICAO").SetValue(fw::Variant(c.descricao));
    ds.Post();
}

void TnRegexCdsHandler::AcharContidas(std::string_view a, std::vector<std::size_t>& achadas) const {
    // Every piece of the account's description of a length some file description has.
    std::vector<std::uint64_t> prefixos(a.size() + 1), potencias(a.size() + 1);
    potencias[0] = 1;
    for (std::size_t p = 0; p < a.size(); ++p) {
        // prefixos[p] is the hash of the first p bytes and potencias[p] is the base raised to p,
        // so a description is hashed once whatever the number of pieces.
        prefixos[p + 1] = prefixos[p] * kBaseHashUtilSpedContabil + static_cast<unsigned char>(a[p]);
        potencias[p + 1] = potencias[p] * kBaseHashUtilSpedContabil;
    }
    for (const auto n : comprimentos_) {
        // The lengths ascend, so once one exceeds the description no later one can fit.
        if (n > a.size()) break;
        for (std::size_t p = 0; p + n <= a.size(); ++p) {
            // Removing the shifted prefix leaves the hash of the piece alone. In "CAIXA GERAL", p
            // = 6 and n = 5 give the hash of "GERAL".
            const auto it = porDescricao_.find(prefixos[p + n] - prefixos[p] * potencias[n]);
            if (it == porDescricao_.end()) continue;
            // Different texts can share a hash, so the text itself decides. An account found at
            // two places is added twice; the caller removes the repeat.
            for (const auto i : it->second)
                if (contas_[i].limpa == a.substr(p, n)) achadas.push_back(i);
        }
    }
}

void TnRegexCdsHandler::AcharQueContem(std::string_view a, std::vector<std::size_t>& achadas) const {
    // Only the accounts holding the description's rarest three bytes can hold it.
    std::span<const std::uint64_t> candidatas;
    // Stays true when the description has fewer than three bytes and so offers no sequence to
    // narrow the search.
    bool todas = true;
    for (std::size_t p = 0; p + 3 <= a.size(); ++p) {
        const auto it = faixasTrigrama_.find(TrigramaUtilSpedContabil(a, p));
        // A sequence that no analytic account holds rules out all of them at once.
        if (it == faixasTrigrama_.end()) return;
        const auto [inicio, fim] = it->second;
        // Keeps the shortest range. If one sequence occurs in 400 accounts and another in 3, just
        // those 3 are compared.
        if (todas || fim - inicio < candidatas.size())
            candidatas = std::span(trigramas_).subspan(inicio, fim - inicio);
        todas = false;
    }
    const auto contem = [&](std::size_t i) {
        // Asks for a strictly longer text because equal descriptions are already found by
        // AcharContidas.
        return contas_[i].limpa.size() > a.size() && contas_[i].limpa.find(a) != std::string::npos;
    };
    if (todas) {
        for (const auto i : analiticas_)
            if (contem(i)) achadas.push_back(i);
        return;
    }
    for (const auto t : candidatas) {
        // The low half of the entry is the account's position in contas_.
        const auto i = static_cast<std::size_t>(t & 0xffffffffU);
        if (contem(i)) achadas.push_back(i);
    }
}

std::vector<const TnRegexCdsHandler::ContaIndexada*>
TnRegexCdsHandler::ContasAnaliticasIdenticas(std::string_view descrContaPlanoEspec) {
    Indexar();
    const auto a = NormalizarTexto(descrContaPlanoEspec, true);
    // An empty text is contained in any description, so it would match all the analytic accounts.
    if (a.empty()) return {};
    std::vector<std::size_t> achadas;
    AcharContidas(a, achadas);
    AcharQueContem(a, achadas);
    // By code, each code once: the first account in the file that bears it.
    std::ranges::sort(achadas, [&](std::size_t x, std::size_t y) {
        // The position breaks ties between equal codes, so the unique step below keeps the account
        // that came first in the file.
        return std::tie(contas_[x].codigo, x) < std::tie(contas_[y].codigo, y);
    });
    achadas.erase(
        std::unique(achadas.begin(), achadas.end(),
                    [&](std::size_t x, std::size_t y) { return contas_[x].codigo == contas_[y].codigo; }),
        achadas.end());
    // The pointers lead into contas_ and are valid until the index is built again; callers must
    // not keep them past a SetCdsArquivo followed by a search.
    std::vector<const ContaIndexada*> r;
    r.reserve(achadas.size());
    for (const auto i : achadas)
        r.push_back(&contas_[i]);
    return r;
}

std::unique_ptr<fw::TnClientDataSet>
TnRegexCdsHandler::GetContasAnaliticasIdenticas(std::string_view descrContaPlanoEspec) {
    auto resultado = NovoResultado(true, false);
    for (const auto* c : ContasAnaliticasIdenticas(descrContaPlanoEspec))
        Acrescentar(*resultado, *c, true);
    resultado->SetIndexFieldNames("CLASSIFICACAO");
    resultado->First();
    return resultado;
}

std::unique_ptr<fw::TnClientDataSet>
TnRegexCdsHandler::GetContasSemelhantes(std::string_view descrContaPlanoEspec) {
    Indexar();
    const TnRegexScore score(descrContaPlanoEspec);
    auto resultado = NovoResultado(false, false);
    std::map<std::string, std::size_t> sinteticas;
    for (std::size_t i = 0; i < contas_.size(); ++i)
        if (contas_[i].tipo == "S") sinteticas.try_emplace(contas_[i].codigo, i);
    std::map<std::string, std::size_t> porCodigo;
    for (const auto i : analiticas_) {
        // One word in common is enough to count as similar.
        if (score.Calcular(contas_[i].descricao) <= 0) continue;
        porCodigo.try_emplace(contas_[i].codigo, i);
        // Remembers the superiors already climbed for this account, so a loop of superiors ends
        // instead of running forever.
        std::set<std::string> caminho;
        // Adds the chain of synthetic superiors so the result can be shown as a tree: a hit on
        // 1.1.01 also brings 1.1 and 1. The climb ends at the first superior that is not a
        // synthetic account of the file.
        for (auto sup = sinteticas.find(contas_[i].superior);
             sup != sinteticas.end() && caminho.insert(sup->first).second;
             sup = sinteticas.find(contas_[sup->second].superior))
            porCodigo.try_emplace(sup->first, sup->second);
    }
    for (const auto& [codigo, i] : porCodigo)
        Acrescentar(*resultado, contas_[i], false);
    resultado->SetIndexFieldNames("CLASSIFICACAO");
    resultado->First();
    return resultado;
}

std::vector<std::string> TnRegexCdsHandler::GetOcorrenciaUnica(std::string_view descrContaPlanoEspec) {
    Indexar();
    const auto procurada = NormalizarTexto(descrContaPlanoEspec, false);
    std::vector<std::string> r;
    for (const auto i : analiticas_) {
        const auto& c = contas_[i];
        if (c.igual != procurada) continue;
        // A second match makes the answer ambiguous, so the result is empty, just as when nothing
        // matches.
        if (!r.empty()) return {};
        // Callers read these by position: type, code, description and grouping code.
        r = {c.tipo, c.codigo, c.descricao, c.aglutinacao};
    }
    return r;
}

std::unique_ptr<fw::TnClientDataSet> TnRegexCdsHandler::GetContasOrdenadas() {
    Indexar();
    auto resultado = NovoResultado(false, true);
    std::set<std::string> vistos;
    bool porTexto = false;
    for (const auto& c : contas_) {
        if (!vistos.insert(c.codigo).second) continue;
        std::string semPontos = c.codigo;
        std::erase(semPontos, '.');
        // One code with a dot switches the whole listing to text order. Without dots the numeric
        // column decides, so 2 comes before 10.
        porTexto = porTexto || c.codigo.find('.') != std::string::npos;
        Acrescentar(*resultado, c, false);
        // Acrescentar does not fill ORDENACAO, so the row is reopened for it. "1.01" is stored as
        // 101, and a code with letters as 0.
        resultado->Edit();
        resultado->FieldByName("ORDENACAO")
            .SetValue(fw::Variant(SoDigitosUtilSpedContabil(semPontos) ? std::stod(semPontos) : 0.0));
        resultado->Post();
    }
    // Chosen after the loop, because the last code may be the one that has a dot.
    resultado->SetIndexFieldNames(porTexto ? "CLASSIFICACAO;CLASSIFICACAOANT;NIVEL"
                                           : "ORDENACAO;CLASSIFICACAOANT;NIVEL");
    resultado->First();
    return resultado;
}

} // namespace vorn::ecd
