#pragma once
// The functions that the field rules of every screen reach by name through EXTERNO, each reading the
// current session's database afresh. They are registered while the library is loaded and removed when it
// unloads, so the rule engine never calls into an unloaded library.
//
// Arguments come in the order the rule writes them; a missing one reads as null. Unless a function says
// otherwise an argument is read as an integer, 0 when it is not one. "Empty" results are null.

#include "framework/base/Variant.h"

#include <vector>

namespace vorn {

class TVornFieldExpressions {
public:
    using Args = std::vector<fw::Variant>;

    // ---- Company accounting configuration ----
    // (company, batch): the batch already holds entries; false when either is 0.
    static fw::Variant PegarTemLoteCtb(const Args& a);
    // (company): UTILLOTE / INFORMAORIGEMLCTOCTB is "1".
    static fw::Variant EmpresaInformaLoteCtb(const Args& a);
    static fw::Variant EmpresaInformaOrigem(const Args& a);
    // (company): UTILCENTROCUSTO is 1; a missing or 0 company means the session's gCodigoEmpresa.
    static fw::Variant UsaCentroCusto(const Args& a);
    // (company): the company follows a standard chart (code not null nor 0), when the installation runs
    // this program.
    static fw::Variant UsaPlanoPadrao(const Args& a);
    // (company): the last code of the standard chart's range; empty without a standard chart.
    static fw::Variant IntervaloPlanoPadraoMax(const Args& a);
    // (module identifier such as "npmVorn"): the installation runs that module.
    static fw::Variant ValidarModuloAtual(const Args& a);
    // (company): the company has an accounting configuration.
    static fw::Variant PegarFormaGeracaoPlanoConta(const Args& a);
    // ("DATAINICIAL" or "DATAFINAL", case counts): first or last day of the current year; else empty.
    static fw::Variant SugerirDataIniFimExerc(const Args& a);

    // ---- Charts, masks and classifications ----
    // (company): the company chart has accounts (the three names share it).
    static fw::Variant TemPlanoEspec(const Args& a);
    // (company, group): no top-level account of the group in the company chart yet.
    static fw::Variant HabilitarMascaraPlanoEspec(const Args& a);
    // (standard chart, group): no top-level account of the group in the chart nor in any company on it.
    static fw::Variant HabilitarMascaraPlanoPadrao(const Args& a);
    // (company, classification text): no cost centre of the company has that classification.
    static fw::Variant ClassificacaoUsaCentroCusto(const Args& a);
    // (classification, company): the cost-centre mask of the classification's group; the classification
    // itself when the company does not use cost centres.
    static fw::Variant PegarMascaraCfgEmp(const Args& a);
    // (company, classification): the classification laid out with its cost-centre mask, unchanged without
    // a mask. A company that is not an integer is an error.
    static fw::Variant FormataMaskClassif(const Args& a);
    // (code): the mask of a referential chart, statement plan or group chart; "" when none.
    static fw::Variant PegarMascaraPlContasRef(const Args& a);
    static fw::Variant PegarMascaraDre(const Args& a);
    static fw::Variant PegarMascaraCfgGrupoEmpHold(const Args& a);
    // (group chart): true while the group chart has no accounts, or with no chart given.
    static fw::Variant UsaPlanoContasHolding(const Args& a);
    // (business group): its group chart; 0 when none.
    static fw::Variant PegarCodigoPlanoGrupoEmp(const Args& a);
    // (company): the company has audit rules of its own.
    static fw::Variant PlEspRegraAudCtbTemRegistro(const Args& a);
    // (history code): its description, "" when none.
    static fw::Variant PegarDescricaoHistorico(const Args& a);
    // (table, field reference, company): the next code of the field within the company; the field is the
    // reference without its first four characters.
    static fw::Variant IncrementarValor(const Args& a);

    // ---- Financial statements ----
    // (plan, line): the line's TIPOCONTADRE, 0 when none.
    static fw::Variant PegarTipoContaDre(const Args& a);
    // (classification, company or standard chart, statement name): the chart uses the statement and the
    // classification's group takes part in it.
    static fw::Variant HabilitarDemonstCtbContaPlanoEspec(const Args& a);
    static fw::Variant HabilitarDemonstCtbContaPlanoPadrao(const Args& a);

    // ---- Entries and functional currency ----
    // (company, establishment, date): the establishment keeps a functional currency at the date.
    static fw::Variant UtilizaMoedaFunc(const Args& a);
    // (company, date, entry key): the same for the entry's establishment.
    static fw::Variant ValidaMoedaFunc(const Args& a);
    // (company, entry key): the entry's establishment has any functional-currency option.
    static fw::Variant ValidaMoedaFuncSemData(const Args& a);
    // (company, entry key): the entry's value not yet split by cost centre; empty when fully split.
    static fw::Variant DiferencaVlrContabilGerencial(const Args& a);

    // ---- Other registers ----
    // (property, contract): TIPOEXPLORACAO as stored, null when none.
    static fw::Variant PegarTipoExploracao(const Args& a);
    // (property, contract, counterparty percentage): the counterparty's share of the exploitation.
    static fw::Variant PegarTotalPercentualRateado(const Args& a);
    // (sequence, counterparty company, counterparty account): the elimination value.
    static fw::Variant PegarValorEliminacao(const Args& a);
    // (company, agreement): "Renegociação em: <date>, Código: <code>" of the latest renegotiation; "".
    static fw::Variant PegarRenegociacao(const Args& a);
    // (company): the IBGE survey type, 0 when none.
    static fw::Variant BuscarTipoPesquisa(const Args& a);
    // (): the bank-file VAN features are switched on.
    static fw::Variant AtivarNexxera(const Args& a);

    // ---- Named configuration ----
    // The test document {"campo1": "1", "campo2": "2"} as JSON text.
    static fw::Variant TesteConfig(const Args& a);
};

} // namespace vorn
