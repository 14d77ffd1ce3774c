#pragma once
// "Manutenção das Classificações Contábeis Plano Padrão": the non-current group reclassification of a
// standard chart, carried into the chart of every company on it (one transaction per company, after the
// standard chart's own; a failing company rolled back alone and listed). Deletions go from the standard chart
// and from each company together, and never take a company's own accounts.

#include "core/chart_conversion/VornDPCorrigirClassifContabil_U.h"

namespace vorn {

class TVornDPCorrigirClassifContabilPadrao : public TVornDPCorrigirClassifContabil {
public:
    explicit TVornDPCorrigirClassifContabilPadrao(fw::Sessao& s);

protected:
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
    bool ExisteContaCtb(int padrao, std::int64_t conta);
    void CarregarEmpresas();
    void ReclassificarPlanosEspec(const std::vector<std::string>& grupos, const std::string& classifGrupo,
                                  int no);

    struct EmpresaCCP {
        int codigo = 0;
        std::string nome;
    };
    std::vector<EmpresaCCP> empresas_;
    bool empresasCarregadas_ = false;
    // The company whose chart is being written; 0 while the standard chart is.
    int empresaAtual_ = 0;
};

} // namespace vorn
