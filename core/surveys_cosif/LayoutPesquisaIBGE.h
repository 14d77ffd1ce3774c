#pragma once
// Shared pieces of the survey layouts: a builder that declares a line field by field (named fields and runs
// of "POS" positions, each from its source), the blocks several questionnaires share, and the makers of the
// six generators.

#include "core/surveys_cosif/VornPesquisaIBGEInterfaces_U.h"

#include <memory>
#include <string>
#include <vector>

namespace vorn {

// Declares a survey line in order. Survey fields are named "POS" + their position; the layout tests check
// that every such field stands at its position and that each line has its questionnaire's field count.
class MontagemLayoutPesquisaIBGE {
public:
    enum Tipo : bool { Texto = false, Numero = true };

    // An identification field filled from the establishment block by its own name.
    MontagemLayoutPesquisaIBGE& Id(std::string nome, int largura, Tipo tipo = Texto);
    // A field filled from an identification value of another name (the activity at survey positions).
    MontagemLayoutPesquisaIBGE& IdDe(std::string nome, std::string chave, int largura, Tipo tipo = Texto);
    MontagemLayoutPesquisaIBGE& Vazio(std::string nome, int largura, Tipo tipo = Texto);
    MontagemLayoutPesquisaIBGE& Constante(std::string nome, std::string valor, int largura,
                                          Tipo tipo = Texto);
    MontagemLayoutPesquisaIBGE& Resposta(std::string nome, std::string alias, int largura, Tipo tipo = Texto);
    // Root (1-8), branch (9-12) and check digits (13-14) of a tax id answered in the wizard.
    MontagemLayoutPesquisaIBGE& CnpjResposta(const std::string& sufixoNome, const std::string& alias);
    // The tax-regime flag: `seSimples` when the answer "pFormaTributEmpresa" is "3" (Simples Nacional).
    MontagemLayoutPesquisaIBGE& RegimeTributario(int posicao, std::string seSimples, std::string senao);

    // Survey positions: a run of positions from the column number `primeiraColuna` on ("001", "002"...).
    MontagemLayoutPesquisaIBGE& Colunas(int de, int ate, int primeiraColuna, int largura);
    // One position for each code in order, from position `de` on.
    MontagemLayoutPesquisaIBGE& Codigos(int de, std::initializer_list<const char*> codigos, int largura);
    MontagemLayoutPesquisaIBGE& PosVazias(int de, int ate, int largura);
    MontagemLayoutPesquisaIBGE& PosConstante(int posicao, std::string valor, int largura);
    MontagemLayoutPesquisaIBGE& PosResposta(int posicao, std::string alias, int largura);
    // A + B - C of three column codes, always written.
    MontagemLayoutPesquisaIBGE& PosCalculada(int posicao, std::string a, std::string b, std::string c);
    // The six description/value answers of the main parts that pass 30% of a total.
    MontagemLayoutPesquisaIBGE& DescricoesValores(int de, int larguraDescricao);

    // The head office's (or the collection unit's) address from the state to the phone; `ramal` adds the
    // empty extension field after the phone.
    MontagemLayoutPesquisaIBGE& EnderecoSede(int larguraCompl, bool ramal);
    MontagemLayoutPesquisaIBGE& EnderecoUnidadeColeta(bool ramal);
    MontagemLayoutPesquisaIBGE& Responsavel();
    MontagemLayoutPesquisaIBGE& RaizCnpjSede();
    // The identification block of the trade questionnaires (65 fields; 66 with the trade class).
    MontagemLayoutPesquisaIBGE& IdentificacaoComercio(bool classeComercio);

    // The line ends with the empty closing field "Fim".
    std::vector<CampoPesquisaIBGE> Fim();

private:
    MontagemLayoutPesquisaIBGE& Campo(std::string nome, int largura, Tipo tipo, FonteCampoPesquisaIBGE fonte,
                                      std::array<std::string, 4> chaves = {});
    std::vector<CampoPesquisaIBGE> campos_;
};

inline constexpr auto kNumeroPesquisaIBGE = MontagemLayoutPesquisaIBGE::Numero;

std::string PosicaoPesquisaIBGE(int posicao);

std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPACCompleto();
std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPACSimplificado();
std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPAS();
std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPAIC();
std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPIACompleto();
std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPIASimplificado();

} // namespace vorn
