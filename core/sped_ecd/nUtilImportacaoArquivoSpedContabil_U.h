#pragma once
// Questions about the chart accounts read from an ECD file, kept in an in-memory dataset: which analytic
// accounts bear a description equal to, containing or contained in a company account's, which resemble it
// word by word, whether exactly one bears it, and all of them in code order. The dataset's fields are named
// by the properties. The file's accounts are indexed once (the first query after SetCdsArquivo), so matching
// a whole company chart against them does not compare every pair.

#include "framework/base/Regex.h"
#include "framework/data/TnClientDataSet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorn::ecd {

// Upper case and trimmed; with `limpar`, accents dropped, anything but letters, digits and single blanks too.
std::string NormalizarTexto(std::string_view texto, bool limpar);

// Scores a text against the words of a description: the number of times any of the words occurs in it (case
// ignored). Each word matches as written: a "(" or "+" in a description is a character, never pattern syntax.
class TnRegexScore {
public:
    explicit TnRegexScore(std::string_view expressao);
    int Calcular(std::string_view texto) const;
    static int RegexCalcular(std::string_view expressao, std::string_view texto);
    const std::string& ExpressaoPreparada() const { return FExpressaoPreparada; }

private:
    std::string FExpressaoPreparada;
    std::unique_ptr<fw::Regex> FRegexSearch;
};

// The alternation of the description's words, each escaped ("CAIXA|E|BANCOS").
std::string MontarExpressao(std::string_view texto);

class TnRegexCdsHandler {
public:
    // A file account as read, with its description folded both ways.
    struct ContaIndexada {
        std::string registro, data, natureza, tipo, nivel, codigo, superior, aglutinacao, descricao;
        std::string limpa; // NormalizarTexto(descricao, true)
        std::string igual; // NormalizarTexto(descricao, false)
    };

    fw::TnClientDataSet* CdsArquivo() const { return FCdsArquivo; }
    // Not owned. Setting it (again) drops the index: set it once the dataset holds the file's accounts.
    void SetCdsArquivo(fw::TnClientDataSet* cds);

    std::string NomeFieldRegistro = "REGISTRO";
    std::string NomeFieldData = "DT_ALT";
    std::string NomeFieldNatureza = "NaturezaConta";
    std::string NomeFieldTipo = "Ind_CTA";
    std::string NomeFieldNivel = "Nivel";
    std::string NomeFieldClassificacao = "Cod_Cta";
    std::string NomeFieldClassificacaoAnt = "Cod_Cta_Sup";
    std::string NomeFieldClassificacaoAgl = "Cod_Agl";
    std::string NomeFieldDescricao = "Cta";

    // Analytic accounts whose description contains, or is contained in, the given one (both cleaned), by
    // code: REGISTRO, DATA, NATUREZA, TIPO, NIVEL, CLASSIFICACAO, CLASSIFICACAOANT, CLASSIFICACAOAGL,
    // DESCRICAO. An empty description matches nothing.
    std::unique_ptr<fw::TnClientDataSet> GetContasAnaliticasIdenticas(std::string_view descrContaPlanoEspec);
    // The same accounts in the same order, without a dataset: for a whole chart matched in one run. Valid
    // until the file's accounts are indexed again.
    std::vector<const ContaIndexada*> ContasAnaliticasIdenticas(std::string_view descrContaPlanoEspec);
    // Analytic accounts sharing a word with the description, each with its chain of synthetic superiors.
    std::unique_ptr<fw::TnClientDataSet> GetContasSemelhantes(std::string_view descrContaPlanoEspec);
    // Type, code, description and aggregation code of the one analytic account bearing the description;
    // empty when none or several do.
    std::vector<std::string> GetOcorrenciaUnica(std::string_view descrContaPlanoEspec);
    bool EhOcorrenciaUnica(std::string_view descrContaPlanoEspec) {
        return !GetOcorrenciaUnica(descrContaPlanoEspec).empty();
    }
    // Every file account once, numeric codes by value (9, 10, 100), by text as soon as one code holds ".".
    std::unique_ptr<fw::TnClientDataSet> GetContasOrdenadas();

private:
    void Indexar();
    void IndexarTrigramas();
    // Positions of the analytic accounts whose cleaned description is a piece of `a`, or holds it.
    void AcharContidas(std::string_view a, std::vector<std::size_t>& achadas) const;
    void AcharQueContem(std::string_view a, std::vector<std::size_t>& achadas) const;
    std::unique_ptr<fw::TnClientDataSet> NovoResultado(bool aglutinacao, bool ordenacao) const;
    void Acrescentar(fw::TnClientDataSet& ds, const ContaIndexada& c, bool aglutinacao) const;

    fw::TnClientDataSet* FCdsArquivo = nullptr;
    bool indexado_ = false;
    std::vector<ContaIndexada> contas_;
    std::vector<std::size_t> analiticas_;
    // Rolling hash of a cleaned analytic description -> the positions bearing it (compared again on a hit, so
    // that any piece of a description is looked up without hashing its bytes anew); the lengths they have.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> porDescricao_;
    std::vector<std::size_t> comprimentos_;
    // (three bytes << 32 | position) of every cleaned analytic description, sorted once, and each three
    // bytes' run in it: the accounts holding those bytes.
    std::vector<std::uint64_t> trigramas_;
    std::unordered_map<std::uint32_t, std::pair<std::size_t, std::size_t>> faixasTrigrama_;
};

} // namespace vorn::ecd
