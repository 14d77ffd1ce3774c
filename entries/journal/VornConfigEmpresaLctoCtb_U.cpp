/*
 * Keeps one company's accounting configuration in `cfg_` and `gerencialGrupo_` and refreshes it
 * when the company of the row changes. The getters go through PegarConfigEmpresa, which compares
 * the current company with `ChaveConfig` and then keeps the values, takes a kept reading from
 * `guardadas_` or reads the database through LerEmpresa. A reading also points the session's
 * accounting and IFRS services at that company, so it affects more than this object. Config() and
 * GerencialGrupo() only return what the last reading left.
 */
#include "entries/journal/VornConfigEmpresaLctoCtb_U.h"

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

#include <charconv>
#include <utility>

namespace vorn {
namespace {

// Only the exact text "1" is yes; a null column reads as `seNulo`.
bool SimConfigEmpresaLctoCtb(const std::string& valor, bool seNulo) {
    return valor.empty() ? seNulo : valor == "1";
}

// Null, a choice other than 0..3 or not a number shows nothing rather than keep another company's choice.
TnTipoExibeTituloSaldo TipoExibeConfigEmpresaLctoCtb(const std::string& valor) {
    int n = -1;
    const auto [fim, erro] = std::from_chars(valor.data(), valor.data() + valor.size(), n);
    // The whole text must be a number: "2" gives tetSaldo, while "2x" stops before the end and "7"
    // is out of range, so both give tetNenhum. Without the range test the cast would produce a
    // value the enum does not name.
    if (erro != std::errc() || fim != valor.data() + valor.size() || n < 0 || n > 3)
        return TnTipoExibeTituloSaldo::tetNenhum;
    return static_cast<TnTipoExibeTituloSaldo>(n);
}

// The fields a company's reading sets; the others belong to the screen and stay as they are.
void CopiarLidosConfigEmpresaLctoCtb(const TConfigEmpresaLctoCtb& de, TConfigEmpresaLctoCtb& para) {
    // This list must match what LerEmpresa and the methods it calls set. A field read there but
    // missing here would keep the previous company's value whenever a kept reading is taken.
    para.MascGrupos = de.MascGrupos;
    para.DataInicialExerc = de.DataInicialExerc;
    para.DataFinalExerc = de.DataFinalExerc;
    para.UsaOrigemLctoCtb = de.UsaOrigemLctoCtb;
    para.UsaNumeroDcto = de.UsaNumeroDcto;
    para.UsaLote = de.UsaLote;
    para.UsaCentroCusto = de.UsaCentroCusto;
    para.DataInicialCentroCusto = de.DataInicialCentroCusto;
    para.UsaDifLancamento = de.UsaDifLancamento;
    para.TipoExibeTituloSaldo = de.TipoExibeTituloSaldo;
    para.UsaUltimosLcto = de.UsaUltimosLcto;
    para.InformaCodigoKaf = de.InformaCodigoKaf;
    para.MostraCadLctoGer = de.MostraCadLctoGer;
    para.UsaAtividades = de.UsaAtividades;
    para.DataInicialAtividades = de.DataInicialAtividades;
}

} // namespace

// Nothing is read here: `ChaveConfig` starts empty, so the first getter reads. `codigoEmpresa`
// must be callable, since every getter calls it; an empty `guardarPorEmpresa` means no reading is
// kept.
TVornConfigEmpresaLctoCtb::TVornConfigEmpresaLctoCtb(fw::Sessao& sessao, std::function<int()> codigoEmpresa,
                                                     std::function<bool()> guardarPorEmpresa)
    : sessao_(sessao), codigoEmpresa_(std::move(codigoEmpresa)),
      guardarPorEmpresa_(std::move(guardarPorEmpresa)) {}

// Leaves the group masks and the activity fields alone, so each caller sets them itself:
// PegarConfigEmpresa clears them for company 0, LerEmpresa reads them.
void TVornConfigEmpresaLctoCtb::AplicarSemConfiguracao() {
    cfg_.UsaLote = true;
    cfg_.UsaNumeroDcto = true;
    cfg_.UsaUltimosLcto = true;
    cfg_.MostraCadLctoGer = true;
    cfg_.UsaOrigemLctoCtb = true;
    cfg_.InformaCodigoKaf = true;
    cfg_.UsaCentroCusto = false;
    cfg_.UsaDifLancamento = false;
    cfg_.DataInicialCentroCusto = {};
    cfg_.DataInicialExerc = {};
    cfg_.DataFinalExerc = {};
    cfg_.TipoExibeTituloSaldo = TnTipoExibeTituloSaldo::tetNenhum;
    gerencialGrupo_.clear();
}

void TVornConfigEmpresaLctoCtb::PegarConfigEmpresa(bool somenteAtualizar) {
    const int empresa = codigoEmpresa_();
    const std::string chave = std::to_string(empresa);
    // Company 0 needs no database access, so the defaults are simply applied again on every call.
    if (empresa == 0) {
        AplicarSemConfiguracao();
        cfg_.MascGrupos.reset();
        cfg_.UsaAtividades = false;
        cfg_.DataInicialAtividades = {};
    } else if (chave != cfg_.ChaveConfig || somenteAtualizar) {
        // A forced reading skips the kept one, and its result then replaces that company's copy
        // while readings are being kept.
        if (somenteAtualizar || !TomarGuardada(empresa)) {
            LerEmpresa(empresa);
            if (GuardarPorEmpresa()) guardadas_[empresa] = {cfg_, gerencialGrupo_};
        }
        // The user's right is asked again for the new company.
        cfg_.ChaveConfigUsu.clear();
    }
    // Company 0 is recorded too, so going from company 5 to none and back to 5 fetches 5 again.
    cfg_.ChaveConfig = chave;
    cfg_.CodigoEmpresa = empresa;
}

bool TVornConfigEmpresaLctoCtb::TomarGuardada(int empresa) {
    // Readings kept by an earlier run are never taken by a later one.
    if (!GuardarPorEmpresa()) {
        guardadas_.clear();
        return false;
    }
    const auto it = guardadas_.find(empresa);
    if (it == guardadas_.end()) return false;
    // The kept copy holds a whole configuration, screen fields included, but only the company's
    // fields may come back; the rest would undo what the screen has set since.
    CopiarLidosConfigEmpresaLctoCtb(it->second.cfg, cfg_);
    gerencialGrupo_ = it->second.gerencialGrupo;
    // As a reading would, the session's configuration services are left on this company.
    sessao_.Servico<fw::TnUtilCtb>().SetCodigoEmpresa(empresa);
    fw::ControleOpcaoIFRS(sessao_).SetCodigoEmpresa(empresa);
    return true;
}

void TVornConfigEmpresaLctoCtb::LerEmpresa(int empresa) {
    auto& ctb = sessao_.Servico<fw::TnUtilCtb>();
    // GetCFGEmpresaCtb takes no company, so the service must be set to this one first.
    ctb.SetCodigoEmpresa(empresa);
    const auto linha = ctb.GetCFGEmpresaCtb();
    // Read before the branch because a company without a configuration row can still have a chart
    // with masks.
    cfg_.MascGrupos = fw::PegarDadosCfgPlanoEspec(sessao_.GetConexao(), empresa).MascGrupos;
    if (!linha || !linha->DataInicialExerc) {
        AplicarSemConfiguracao();
    } else {
        cfg_.DataInicialExerc = *linha->DataInicialExerc;
        cfg_.DataFinalExerc = linha->DataFinalExerc.value_or(fw::Data());
        cfg_.UsaOrigemLctoCtb = SimConfigEmpresaLctoCtb(linha->InformaOrigemLctoCtb, true);
        cfg_.UsaNumeroDcto = SimConfigEmpresaLctoCtb(linha->NumeroDcto, true);
        cfg_.UsaLote = SimConfigEmpresaLctoCtb(linha->UtilLote, true);
        cfg_.UsaCentroCusto = SimConfigEmpresaLctoCtb(linha->UtilCentroCusto, false);
        // A start date stored for a company that does not use cost centres is ignored.
        cfg_.DataInicialCentroCusto =
            cfg_.UsaCentroCusto ? linha->InicioUtilCentroCusto.value_or(fw::Data()) : fw::Data();
        cfg_.UsaDifLancamento = SimConfigEmpresaLctoCtb(linha->UtilDiferencaLctoCtb, false);
        cfg_.TipoExibeTituloSaldo = TipoExibeConfigEmpresaLctoCtb(linha->ExibeDescTitDebCred);
        // Null means no here, although a company with no configuration row at all gets yes from
        // AplicarSemConfiguracao; the same holds for `InformaCodigoKaf`.
        cfg_.UsaUltimosLcto = SimConfigEmpresaLctoCtb(linha->UtilListaUltimosLctoCtb, false);
        cfg_.InformaCodigoKaf = SimConfigEmpresaLctoCtb(linha->InformaCodigoKaf, false);
        // Both resets must come before LerGerencialGrupo, which changes the flag only when the
        // option has a value and appends to the list without clearing it.
        cfg_.MostraCadLctoGer = true;
        gerencialGrupo_.clear();
        if (cfg_.UsaCentroCusto) LerGerencialGrupo(empresa);
    }
    PegarConfigAtividade(empresa);
}

void TVornConfigEmpresaLctoCtb::LerGerencialGrupo(int empresa) {
    auto& con = sessao_.GetConexao();
    // The option is system-wide, not per company; with no row or a null value the flag stays true.
    const auto opcao = con.ExecuteQuery("select NAOMOSTRALCTOGERRAT from OPCAOSISTEMA");
    if (!opcao->IsEmpty() && !opcao->Valor(0, 0).IsNull())
        cfg_.MostraCadLctoGer = opcao->Valor(0, 0).AsString() == "1";
    // Yields one classification per link row, in classification order, so an account with several
    // links appears several times.
    const auto grupos = con.ExecuteQuery("select P.CLASSIFCONTA from PLESPECCENCUS PL join PLANOESPEC P on "
                                         "P.CODIGOEMPRESA = PL.CODIGOEMPRESA and P.CONTACTB = PL.CONTACTB "
                                         "where PL.CODIGOEMPRESA = :pEmpresa order by P.CLASSIFCONTA",
                                         {fw::Variant(empresa)});
    for (const auto& linha : grupos->Linhas())
        gerencialGrupo_.push_back(linha.at(0).AsString());
}

// Writes straight into `cfg_` without touching `ChaveConfig`, so the company passed should be the
// one already loaded, or the fields of two companies would mix.
void TVornConfigEmpresaLctoCtb::PegarConfigAtividade(int empresa) {
    auto& ifrs = fw::ControleOpcaoIFRS(sessao_);
    ifrs.SetCodigoEmpresa(empresa);
    cfg_.UsaAtividades = ifrs.GetCTRLAATIVIDADE();
    cfg_.DataInicialAtividades = ifrs.GetDATAINIATIVIDADE();
}

// The values in `cfg_` stay readable through Config() until a getter reads again; an empty key
// never equals a company number, which is what forces that reading.
void TVornConfigEmpresaLctoCtb::LimparChaveConfig() {
    guardadas_.clear();
    cfg_.ChaveConfig.clear();
    cfg_.ChaveConfigUsu.clear();
}

fw::Data TVornConfigEmpresaLctoCtb::GetDataInicialExerc() {
    PegarConfigEmpresa(false);
    return cfg_.DataInicialExerc;
}
// May be no date even when the start is set, since the end column can be null.
fw::Data TVornConfigEmpresaLctoCtb::GetDataFinalExerc() {
    PegarConfigEmpresa(false);
    return cfg_.DataFinalExerc;
}
bool TVornConfigEmpresaLctoCtb::GetUsaOrigemLctoCtb() {
    PegarConfigEmpresa(false);
    return cfg_.UsaOrigemLctoCtb;
}
fw::Data TVornConfigEmpresaLctoCtb::GetDataInicialAtividades() {
    PegarConfigEmpresa(false);
    return cfg_.DataInicialAtividades;
}
// No date when cost centres are not in use or their start is null.
fw::Data TVornConfigEmpresaLctoCtb::GetDataInicialCentroCusto() {
    PegarConfigEmpresa(false);
    return cfg_.DataInicialCentroCusto;
}
bool TVornConfigEmpresaLctoCtb::GetUsaAtividades() {
    PegarConfigEmpresa(false);
    return cfg_.UsaAtividades;
}
bool TVornConfigEmpresaLctoCtb::GetUsaCentroCusto() {
    PegarConfigEmpresa(false);
    return cfg_.UsaCentroCusto;
}
bool TVornConfigEmpresaLctoCtb::GetUsaDifLancamento() {
    PegarConfigEmpresa(false);
    return cfg_.UsaDifLancamento;
}
bool TVornConfigEmpresaLctoCtb::GetUsaLote() {
    PegarConfigEmpresa(false);
    return cfg_.UsaLote;
}
bool TVornConfigEmpresaLctoCtb::GetUsaNumeroDcto() {
    PegarConfigEmpresa(false);
    return cfg_.UsaNumeroDcto;
}
bool TVornConfigEmpresaLctoCtb::GetExibirUltimosLancamentos() {
    PegarConfigEmpresa(false);
    return cfg_.UsaUltimosLcto;
}
TnTipoExibeTituloSaldo TVornConfigEmpresaLctoCtb::GetTipoExibeTituloSaldo() {
    PegarConfigEmpresa(false);
    return cfg_.TipoExibeTituloSaldo;
}

} // namespace vorn
