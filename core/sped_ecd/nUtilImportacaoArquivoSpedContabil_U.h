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
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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
    struct ContaIndexada {
        std::string registro, data, natureza, tipo, nivel, codigo, superior, aglutinacao, descricao;
        std::string limpa; // NormalizarTexto(descricao, true)
        std::string igual; // NormalizarTexto(descricao, false)
    };
    struct HashTexto {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void Indexar();
    std::unique_ptr<fw::TnClientDataSet> NovoResultado(bool aglutinacao, bool ordenacao) const;
    void Acrescentar(fw::TnClientDataSet& ds, const ContaIndexada& c, bool aglutinacao) const;

    fw::TnClientDataSet* FCdsArquivo = nullptr;
    bool indexado_ = false;
    std::vector<ContaIndexada> contas_;
    std::vector<std::size_t> analiticas_;
    // Cleaned description of an analytic account -> its positions; the lengths those descriptions have.
    std::unordered_map<std::string, std::vector<std::size_t>, HashTexto, std::equal_to<>> porDescricao_;
    std::vector<std::size_t> comprimentos_;
    // Three bytes of a cleaned analytic description -> the positions of the accounts holding them.
    std::unordered_map<std::string, std::vector<std::size_t>, HashTexto, std::equal_to<>> trigramas_;
};

} // namespace vorn::ecd
