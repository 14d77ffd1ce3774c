#pragma once
// Maintenance screen of the lines of a statement plan (DRE): a tree by classification written with the
// plan's mask, each line with its type (where its value comes from), nature, balance kind and printing
// conditions. Calculation items and descriptions per language are its detail pages. A line that another
// table names (type CONTADRE, through the "where is it used" service) is not deleted.

#include "core/statements/plans/PlanosDemonstracao.h"
#include "framework/accounting/TnCustomClassification.h"
#include "framework/db/Conexao.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace vorn {

class TVornDMDRE : public fw::TnDMClientDataSet {
public:
    TVornDMDRE(fw::Sessao& s, const fw::DeclaracaoTela& d);

    // {"mascara": the plan's MASCCLASSIFDRE}.
    nlohmann::json PegarMascara(std::int64_t codigoDre);
    // The plan's kind is DRE; a plan that does not exist is not.
    bool EhTipoDemonstracaoDRE(std::int64_t codigoDre);
    // The line types the current row's plan offers ("Normal=1;...").
    std::string ListaTiposLinha();
    // "TiposContaDRE": ListaTiposLinha of the current plan.
    nlohmann::json PegarJsonConfigExtra() const override;
    // The editor's text after a typed key: digits, the point and the comma follow the plan's mask.
    std::string ClassifContaDREDoKeyUp(char32_t tecla, std::string_view texto);
    // False when the current saved row is a result line of a DRE plan without calculation items: the
    // message is shown and the cursor stays. Deleting a row is never held back.
    bool PodeSairDaLinha();

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

private:
    void AplicarValoresAutomaticos();
    void ValidarTipoDoPlano();
    void ValidarFormula();
    void ValidarLinhaReferida();
    LinhasFormulaPendentes LinhasNaTela(std::int64_t plano);
    LinhasFormulaPendentes LinhasDaGravacao(std::int64_t plano);
    void ChecarFormulaGravada(const fw::Alteracao& alteracao);
    void ValidarAgrupador();
    void ValidarRelacionamentos();
    void ValidarResultadoLiquido();
    void ClassificacaoDigitada(fw::TnField& campo, const std::string& texto);
    void ChecarClassificacaoAoPostar();
    void SincronizarAposPostar();
    void ChecarExclusao();
    void LimparRelacionamentos(std::int64_t plano, std::int64_t linha);
    std::string MascaraDoPlano();

    fw::TnClassification classificacao_;
    fw::DonoDepoisConfirmar donoDepoisConfirmar_;
    std::optional<std::string> classifAntesEdicao_;
    bool FExclusao = false;
    // Lines whose account relations are cleared when their change is applied (plan, line).
    std::set<std::pair<std::int64_t, std::int64_t>> FLimparRelac;
};

} // namespace vorn
