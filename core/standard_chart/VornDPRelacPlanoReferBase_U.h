#pragma once
// Fills the referential links of a whole chart at once: every account of the chart in a grid ("cdsPlano")
// with the referential account it has in the chosen referential chart, edited in place and saved with
// "Gravar". A save writes only the rows whose referential account changed, and only the link shown in the
// grid: other links the account has (to the same or to other referential charts) stay as they are.

#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace vorn {

// The process declaration of a variant: its panel caption and first item, and its menu entry.
fw::DeclaracaoProcesso DeclaracaoRelacPlanoRefer(std::string caption, fw::ItemParam primeiro,
                                                 fw::EntradaMenu menu);

class TVornDPRelacPlanoReferBase : public fw::TnDMPowerParamTab {
public:
    TVornDPRelacPlanoReferBase(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao);

    fw::TnClientDataSet& Plano() const { return Resultado("cdsPlano"); }
    const std::string& CodigoPlanoReferencial() const { return codigoPlanoReferencial_; }
    bool ExibeSemCfg() const { return exibeSemCfg_; }

    // "Gravar" and "Cancelar" of the screen.
    void Gravar() { actGravarExecute(); }
    void CancelarEdicao() { actCancelarExecute(); }
    // Gives the current analytic row's referential account to its analytic sibling rows (same parent
    // classification), after a confirmation.
    void ReplicarParaContasIrmas();

protected:
    virtual std::string TabelaPlanoContas() const = 0;
    virtual std::string CampoChavePlano() const = 0;
    virtual int ValorChavePlano() const = 0;
    virtual std::string TabelaPlanoRefer() const = 0;
    // A condition (with " and " in front) limiting the links to the referential charts the chart may use.
    virtual std::string FiltroCfgPlanoRefer(const std::string& prefixo) const;
    virtual bool PlanoReferConfigurado() const;

    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

    void SetExibeSemCfg(bool valor) { exibeSemCfg_ = valor; }
    int CodigoPlanoReferInteiro() const;
    // "Para configurar acesse o menu "..."" for an action of the installation's menu.
    static std::string CaminhoDoMenu(std::string_view acao, std::string_view padrao);

private:
    void Carregar();
    std::map<std::int64_t, std::int64_t> UltimosLinks();
    void RecarregarLinks();
    void PreencherPlano(const std::function<void(fw::TnClientDataSet&)>& preencher);
    void ChecarLinha(fw::TnClientDataSet& ds);
    std::optional<std::int64_t> ContaReferencialDaLinha(const fw::TnClientDataSet& ds) const;

    std::string codigoPlanoReferencial_;
    bool exibeSemCfg_ = false;
    bool carregandoDados_ = false;
    // The referential account each listed account showed when loaded: what a save compares with.
    std::map<std::int64_t, std::optional<std::int64_t>> carregados_;
};

} // namespace vorn
