#pragma once
// Maintenance screen of a company's chart configuration (CFGPLANOESPEC, one row per company): the mask,
// nature and type of the nine groups, the statement plans the chart is linked to and the client/supplier
// person group with the client and supplier classifications. A company that follows a standard chart takes
// groups and person group from it and may change only the statement plans here.
//
// Changing a statement plan of a saved row unlinks every account of the company from the old plan's lines;
// the DRE links are first kept per DRE plan (PLANOESPECPLANODRE) so that they can be restored when the
// company goes back to a plan. All of it is written in the screen's saving transaction.

#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class TVornDMCfgPlanoEspec : public fw::TnDMClientDataSet {
public:
    explicit TVornDMCfgPlanoEspec(fw::Sessao& s);

    // Whether the company of the current row follows a standard chart, and which; read afresh each time.
    bool UsaPlanoPadrao();
    int CodigoPadrao();

    // The user chose to restore the saved DRE links of the new DRE plan; set while validating a post.
    bool RecuperarRelacionamentoDRE() const { return recuperarRelacionamentoDRE_; }

    // MASCGRUPOn of the current row for the group named by the text's first character; empty when it
    // begins with no group digit.
    std::string PegarMascaraGrupo(std::string_view texto);

    // Key-up in the classification boxes: the box's text after the key.
    std::string ClassifClienteDoKeyUp(std::uint16_t teclaVirtual, std::string_view texto);
    std::string ClassifFornecedorDoKeyUp(std::uint16_t teclaVirtual, std::string_view texto);

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;

private:
    // The standard chart the company follows; nullopt for none (or an installation without this module).
    std::optional<int> PlanoPadraoDaEmpresa(const fw::Variant& empresa);
    bool Interativo() const;
    void AtualizarAcoes();
    void AvisarPlanoPadraoNaInsercao();

    void ValidarEmpresaComPlanoPadrao();
    void ValidarClassificacoes();
    bool TemMovimentoCliFor();
    void ConfirmarAlteracaoDemonstrativos();
    void ConfirmarDesktop();
    void ConfirmarWeb();
    void PerguntarRestauracaoDRE();

    void GuardarRelacionamentosDRE(const fw::Variant& empresa);
    void AtualizarDemonstrativoContas(const fw::Alteracao& alteracao, const fw::Variant& empresa,
                                      std::string_view demonstrativo);
    void RestaurarRelacionamentosDRE(const fw::Variant& empresa, const fw::Variant& codigoDRE);

    bool recuperarRelacionamentoDRE_ = false;
};

} // namespace vorn
