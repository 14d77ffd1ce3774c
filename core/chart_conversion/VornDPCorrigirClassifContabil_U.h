#pragma once
// The non-current group reclassification (Lei 11.638/2007) of a chart: one new synthetic account
// "NÃO CIRCULANTE" per side, the subtrees of the chosen group accounts pushed one level down under the new
// group's classification, the old permanent group's sub-groups lifted back to level 3 with new numbers, the
// listed accounts deleted and the new accounts given their final classification. The chart-dependent steps
// are the subclasses' (the company chart, a standard chart with its company charts).

#include "framework/dm/TnDMPowerParam.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

// One account of a chart being reclassified; `chave` is the company or the standard chart.
struct ContaCCC {
    std::int64_t chave = 0;
    std::int64_t conta = 0;
    std::string classif;
    int tipo = 0;
};
using ListaContasCCC = std::vector<ContaCCC>;

// The warning shown above the panel.
extern const char* const kAvisoCorrigirClassifContabil;

// An item of codes of the variant's chart (its account lookup).
using ItemContasCCC = fw::ItemParam (*)(const char* alias, const char* caption);
// The panel items both variants share, in the panel's order: each side's new group code, its classification
// and the groups to move under it, the old permanent group's account (`permanente`, the variant's own) and
// the accounts to delete on each side.
std::vector<fw::ItemParam> ItensCorrigirClassifContabil(ItemContasCCC contas, fw::ItemParam permanente);

class TVornDPCorrigirClassifContabil : public fw::TnDMPowerParam {
public:
    TVornDPCorrigirClassifContabil(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao);

    int ContaPadrao = 0;
    std::int64_t ContaCtbAtivo = 0;
    std::int64_t ContaCtbPassivo = 0;
    std::string ClassifGrupoAtivo;
    std::string ClassifGrupoPassivo;
    bool AlteraAtivo = true;
    bool AlteraPassivo = true;
    std::string CoigoContGrupoAtivoPerm;
    std::vector<std::string> ContasAtivoExcluir;
    std::vector<std::string> ContasPassivoExcluir;
    std::vector<std::string> GruposMudarAtivo;
    std::vector<std::string> GruposMudarPassivo;

    // The last level-3 number handed out; kept for the life of the instance.
    const std::string& NovoNivel() const { return FNovoNivel; }

    // Level operations on "."-separated classifications (levels counted from 1).
    static std::string RemoverNivel(const std::string& classif, std::size_t nivel);
    static std::string TrocarNivel(const std::string& classif, std::size_t nivel, const std::string& valor);

protected:
    void AntesConfigurar() override;
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;
    // The shared items' classifications and code lists (the new groups' codes are each variant's to read).
    void LerListasPainel();

    // The classifications of the chosen group accounts, read from the variant's chart (`tabela` keyed by
    // `colunaChave`, both the variant's constants) into FClassifContas.
    void CarregarClassifGrupos(const char* tabela, const char* colunaChave);
    virtual void GravarContas(const ListaContasCCC& lista) = 0;
    virtual ListaContasCCC PegarContas(int chave, const std::vector<std::string>& grupos) = 0;
    virtual void InserirContaCtb(std::int64_t conta, const std::string& classif, int natureza) = 0;
    virtual void ExcluirContas(const std::vector<std::string>& codigos) = 0;
    // Sets FNovoNivel to the next free level-3 number for the classification in the chart being written.
    virtual void PegarNovoNivel(const std::string& classif, const std::string& chave) = 0;
    // The condition the group lookups add to their filter; empty for none.
    virtual std::string DoDepoisCriarFiltro() = 0;
    virtual void AtualizarContasCTB() = 0;
    virtual void CarregarMascaras() = 0;
    // Classification -> account of the chart being written, to refuse a shifted classification already used.
    virtual std::map<std::string, std::int64_t> ClassificacoesDoPlano() = 0;

    // First pass over one side's list, written with the second pass in one transaction; a failure is listed,
    // leaves that side as it was and marks the run as failed.
    void ReclassificarContas(const std::string& classifGrupo, ListaContasCCC& lista, int no);
    // The two passes without the transaction, for the standard variant's company step.
    ListaContasCCC MoverContas(const std::string& classifGrupo, ListaContasCCC& lista, int no,
                               std::int64_t chavePermanente);
    void ReclassificarGrupoPermanente(ListaContasCCC& movidas);

    std::string Formatar(const std::string& classif) const;
    static std::string TextoNovaConta(std::int64_t conta, const std::string& classif);
    // The node "Contas Excluídas", made on the first deletion of the run.
    int NoExcluidas();

    std::map<std::int64_t, std::string> FClassifContas;
    bool classifCarregadas_ = false;
    std::array<std::string, 9> FMascaras;
    std::string FNovoNivel;
    int noExcluidas_ = -1;
    // A part of the run was cancelled: the run does not end as done.
    bool falhou_ = false;
    // The old permanent group's descendants are told with the classification the second pass gives them:
    // account -> (text, node).
    std::map<std::int64_t, std::pair<std::string, int>> mensagensPermanente_;
};

// The subtree of a classification: itself and every classification below it ("1.1" is not above "1.10").
bool NaSubArvoreCCC(const std::string& classif, const std::string& raiz);
// "(col = :pX or col like :pXf)" with both bound, for the subtree of `raiz`.
std::string CondicaoSubArvoreCCC(const std::string& coluna, const std::string& raiz,
                                 std::vector<fw::Variant>& valores);

} // namespace vorn
