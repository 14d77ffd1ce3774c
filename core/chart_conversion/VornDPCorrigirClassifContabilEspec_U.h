#pragma once
// "Manutenção das Classificações Contábeis Plano Específico": the non-current group reclassification of the
// active company's chart. A company on a standard chart moves only its own accounts (codes above the
// standard's last code); the standard's accounts move with the standard chart.

#include "core/chart_conversion/VornDPCorrigirClassifContabil_U.h"

namespace vorn {

class TVornDPCorrigirClassifContabilEspec : public TVornDPCorrigirClassifContabil {
public:
    explicit TVornDPCorrigirClassifContabilEspec(fw::Sessao& s);

    std::int64_t ContaCtbLimite() const { return FContaCtbLimite; }

protected:
    void AntesConfigurar() override;
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void ExecutarProcesso() override;

    void GravarContas(const ListaContasCCC& lista) override;
    ListaContasCCC PegarContas(int chave, const std::vector<std::string>& grupos) override;
    void InserirContaCtb(std::int64_t conta, const std::string& classif, int natureza) override;
    void ExcluirContas(const std::vector<std::string>& codigos) override;
    void PegarNovoNivel(const std::string& classif, const std::string& chave) override;
    std::string DoDepoisCriarFiltro() override;
    void AtualizarContasCTB() override;
    void CarregarMascaras() override;
    std::map<std::string, std::int64_t> ClassificacoesDoPlano() override;

private:
    void LerEmpresaAtiva();
    // A company with an accounting configuration may leave either side out.
    void LiberarLadosSeConfigurada();

    std::int64_t FContaCtbLimite = 0;
};

// Shared by both variants.
int EmpresaAtivaCCC(fw::Sessao& sessao);
// The accounts of a company chart under the classification (itself included) that some table of the company
// still uses; empty when none.
std::vector<std::int64_t> ContasEmUsoCCC(fw::Conexao& con, int empresa,
                                         const std::vector<std::int64_t>& contas);
// Inserts a "NÃO CIRCULANTE" synthetic account into PLANOESPEC or PLANOPADRAO (keyed by `colunaChave`).
void InserirContaNaoCirculanteCCC(fw::Conexao& con, const std::string& tabela, const std::string& colunaChave,
                                  int chave, std::int64_t conta, const std::string& classif, int natureza,
                                  std::int64_t usuario);
// Writes the classifications of a list by (chart key, account).
void GravarClassificacoesCCC(fw::Conexao& con, const std::string& tabela, const std::string& colunaChave,
                             const ListaContasCCC& lista);
// The nine group masks of a configuration row.
std::array<std::string, 9> CarregarMascarasCCC(fw::Conexao& con, const std::string& tabela,
                                               const std::string& colunaChave, int chave);

} // namespace vorn
