/*
 * Posts the exchange variation of the selected companies at one base date. For each company it
 * loads the configured accounts and their balances in national and functional currency, computes
 * the variation per establishment and account, and queues one entry for each that is not zero in a
 * client dataset. The queue is applied to the database only when the whole company has been
 * processed, inside that company's own transaction object. An error discards the queue, marks the
 * company as failed and lets the next one run. The entry module is created on first use and shared
 * by all companies, so its dataset must be empty between them.
 */
#include "core/closing_groups/functional_currency/VornVariacaoCambialEmpresas_U.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/ModuloLctoParaLancar.h"
#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// Prefix of the instance tags: the balance modules add a number to it, the entry module uses it as
// it is. Creation and destruction must build the same tags.
constexpr const char* kTagVariacaoCambial = "VariacaoCambial";
constexpr const char* kClasseSaldoVariacaoCambial = "TVornDPGerarSaldoCtbIndividual";

std::optional<int> InteiroOuNadaVariacao(const fw::Variant& v) {
    if (v.IsNull()) return std::nullopt;
    return static_cast<int>(v.AsInt64());
}

} // namespace

TnVariacaoCambialEmpresas::TnVariacaoCambialEmpresas(fw::Sessao& sessao, TLctoConfig cfg,
                                                     fw::TnControleMensagem& mensagens,
                                                     fw::IProgresso& progresso)
    : sessao_(sessao), cfg_(std::move(cfg)), mensagens_(mensagens), progresso_(progresso) {}

// Frees the modules that the run created by name and tag. The entry module exists only if some
// entry was queued, hence the check.
TnVariacaoCambialEmpresas::~TnVariacaoCambialEmpresas() {
    try {
        for (int tipo : {0, 1})
            fw::DestruirDM(kClasseSaldoVariacaoCambial, fmt::format("{}{}", kTagVariacaoCambial, tipo));
        if (dmLctoCtb_) fw::DestruirDM(classeLctoCtb_, kTagVariacaoCambial);
    } catch (...) { // NOLINT(bugprone-empty-catch): freeing must not hide the run's own error
    }
}

void TnVariacaoCambialEmpresas::Executar() {
    auto& con = sessao_.GetConexao();
    const auto rs = fw::ExecutarSQL(con, "select E.CODIGOEMPRESA, E.NOMEEMPRESA from EMPRESA E where " +
                                             fw::FilterInterval("E.CODIGOEMPRESA", cfg_.CodigoEmpresa) +
                                             " order by E.CODIGOEMPRESA");
    std::vector<std::pair<int, std::string>> empresas;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const auto codigo = rs->FieldByName("CODIGOEMPRESA").AsInt64();
        // Companies the session may not use are skipped without a message.
        if (!sessao_.EmpresaPermitida(codigo)) continue;
        const auto& nome = rs->FieldByName("NOMEEMPRESA");
        empresas.emplace_back(static_cast<int>(codigo), nome.IsNull() ? std::string() : nome.AsString());
    }
    progresso_.Iniciar(static_cast<int>(empresas.size()), "Lançamento Variação Cambial");
    auto& opcao = fw::ControleOpcaoMoedaFuncional(sessao_);
    for (const auto& [empresa, nome] : empresas) {
        const int no =
            mensagens_.MsgTree(fw::TipoMensagem::Sucesso, fmt::format("Empresa: {:04} - {}", empresa, nome));
        progresso_.Avancar(1, nome);
        // The base date is passed as both start and end, so the option is checked for that single
        // day. This only tells whether some establishment qualifies; FiliaisNaMoeda later picks
        // which.
        if (!opcao.TemFilialComOpcaoValida(empresa, cfg_.CodigoMoeda, cfg_.CodigoFilial, cfg_.DataBase,
                                           cfg_.DataBase)) {
            mensagens_.MsgTree(fw::TipoMensagem::Aviso,
                               "Nenhuma filial é optante pela moeda funcional no período!", no);
            continue;
        }
        try {
            // A company another run of the process holds fails here, naming that run.
            fw::TomarEmpresaDoProcesso(sessao_, empresa);
            // Declared inside the try, so on an error it goes out of scope without Confirmar
            // before the handler runs.
            fw::Transacao sp(con);
            // This step only queues entries in memory; Gravar sends them to the database, and the
            // confirmation comes last so that it covers both.
            ProcessarEmpresa(empresa, no);
            const auto gravados = Gravar();
            sp.Confirmar();
            mensagens_.MsgTree(fw::TipoMensagem::Informacao,
                               fmt::format("Lançamentos contábeis gerados: {}", gravados), no);
        } catch (const std::exception& e) {
            // Nothing of this company stays pending for the next one.
            Descartar();
            mensagens_.MsgTree(
                fw::TipoMensagem::Erro,
                std::string("Encontrado problema ao processar a variação cambial: ") + e.what(), no);
            // The error is not thrown again, so this mark and the message are what tell that the
            // company failed.
            mensagens_.MarcarFalha(no);
        }
    }
}

void TnVariacaoCambialEmpresas::ProcessarEmpresa(int empresa, int no) {
    const auto contas = LerContas(empresa);
    // Without configured accounts nothing is queued, so the company still ends normally with zero
    // entries generated.
    if (contas.empty()) {
        mensagens_.MsgTree(
            fw::TipoMensagem::Aviso,
            "Não foi realizado a configuração da variação cambial! Acesse e verifique através do "
            "menu: " +
                fw::GetMenuAction(fw::MontarMenu({fw::kModuloPadraoTela}),
                                  "actTVornDMCfgVariacaoCambialEspec"),
            no);
        return;
    }
    // Company and date must be set before the option is read. The answer is kept in a field
    // because LancarConta needs it for each entry, and it is renewed for every company.
    auto& spedCtb = fw::ControleSPEDContabil(sessao_);
    spedCtb.SetCodigoEmpresa(empresa);
    spedCtb.SetDataFinal(cfg_.DataBase);
    optanteSPED_ = spedCtb.GetEhOpSPEDCtb();
    const auto planoCfg = fw::PegarDadosCfgPlanoEspec(sessao_.GetConexao(), empresa);
    // Both sets of balances are loaded once per company, for all its selected establishments, and
    // looked up by account and establishment in the loops below.
    const auto nacional = CarregarSaldos(empresa, TTipoMoeda::tmNacional);
    const auto funcional = CarregarSaldos(empresa, TTipoMoeda::tmFuncional);
    // A pair without a balance counts as zero and is still processed: with no functional balance
    // and a national one of 500.00, the variation is 0 - 500.00 = -500.00.
    const auto saldo = [](const TSaldos& saldos, std::int64_t conta, int filial) {
        const auto it = saldos.find({conta, filial});
        return it == saldos.end() ? fw::Decimal{} : it->second;
    };
    for (const int filial : FiliaisNaMoeda(empresa)) {
        progresso_.Texto(fmt::format("Filial {}", filial));
        for (const auto& conta : contas) {
            const auto cotacao = CotacaoDaConta(conta.TipoCotacao, cfg_);
            if (!cotacao) {
                // Only type 1 gets a warning; other types without a rate are passed over silently.
                if (conta.TipoCotacao == 1)
                    mensagens_.MsgTree(
                        fw::TipoMensagem::Aviso,
                        fmt::format("Conta contábil: {} não foi processada, pois possui a definição "
                                    "\"Tipo Cotação = Não se Aplica\"! Verifique o plano de contas.",
                                    conta.ContaCtb),
                        no);
                continue;
            }
            // A zero rate would turn the whole national balance into variation: 100.00 * 0 -
            // 500.00 = -500.00.
            if (cotacao->IsZero()) continue;
            const int natureza = planoCfg.NaturezaGrupo(fw::NumeroGrupo(conta.ClassifConta)).value_or(0);
            // CalcularVariacaoConta treats every nature other than 1 as credit, so a group without
            // a nature, read as 0, must be stopped here or it would be posted on the wrong side.
            if (natureza != 1 && natureza != -1) {
                mensagens_.MsgTree(
                    fw::TipoMensagem::Inconsistencia,
                    fmt::format("Conta contábil: {} não foi processada, pois a natureza do seu grupo "
                                "não é Devedora nem Credora. Verifique a configuração do plano de "
                                "contas.",
                                conta.ContaCtb),
                    no);
                continue;
            }
            const auto dados =
                CalcularVariacaoConta(natureza, conta, *cotacao, saldo(funcional, conta.ContaCtb, filial),
                                      saldo(nacional, conta.ContaCtb, filial));
            LancarConta(empresa, filial, dados);
        }
    }
}

std::vector<TCfgContaVariacao> TnVariacaoCambialEmpresas::LerContas(int empresa) {
    // The inner join leaves out configured accounts that are not in the company's chart of
    // accounts, from which the rate type and the classification come.
    const auto rs = fw::ExecutarSQL(
        sessao_.GetConexao(),
        "select C.CODIGOEMPRESA, C.CONTACTB, P.TIPOCOTACAO, P.CLASSIFCONTA, C.CONTACTBDEB, C.CODIGOHISTDEB, "
        "C.CONTACTBCRED, C.CODIGOHISTCRED from CFGVARIACAOCAMBIALESPEC C join PLANOESPEC P on "
        "P.CODIGOEMPRESA = "
        "C.CODIGOEMPRESA and P.CONTACTB = C.CONTACTB where C.CODIGOEMPRESA = :pCodigoEmpresa" +
            fw::FilterInterval("C.CONTACTB", cfg_.ContaCtb, fw::TipoFiltro::Numerico, true) +
            " order by C.CODIGOEMPRESA, C.CONTACTB",
        {fw::Variant(empresa)});
    std::vector<TCfgContaVariacao> contas;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const auto& tipo = rs->FieldByName("TIPOCOTACAO");
        const auto& classif = rs->FieldByName("CLASSIFCONTA");
        // A null rate type becomes 1, which leads to the "not applicable" warning; null history
        // codes stay empty and are posted as null.
        contas.push_back({.ContaCtb = rs->FieldByName("CONTACTB").AsInt64(),
                          .TipoCotacao = tipo.IsNull() ? 1 : static_cast<int>(tipo.AsInt64()),
                          .ClassifConta = classif.IsNull() ? std::string() : classif.AsString(),
                          .ContaCtbDeb = rs->FieldByName("CONTACTBDEB").AsInt64(),
                          .CodigoHistDeb = InteiroOuNadaVariacao(rs->FieldByName("CODIGOHISTDEB")),
                          .ContaCtbCred = rs->FieldByName("CONTACTBCRED").AsInt64(),
                          .CodigoHistCred = InteiroOuNadaVariacao(rs->FieldByName("CODIGOHISTCRED"))});
    }
    return contas;
}

// Gets the balances by running the balance module as its own screen would, with parameters passed
// as text, and then reads its result dataset into a map.
TnVariacaoCambialEmpresas::TSaldos TnVariacaoCambialEmpresas::CarregarSaldos(int empresa, TTipoMoeda tipo) {
    // The currency type is part of the tag, so the national and the functional balances use
    // separate instances.
    const auto tag = fmt::format("{}{}", kTagVariacaoCambial, static_cast<int>(tipo));
    auto& gerador = fw::CriarDMComo<fw::TnDMPowerParam>(kClasseSaldoVariacaoCambial, nullptr, tag);
    gerador.LimparParamsINI();
    const auto data = cfg_.DataBase.ToString();
    // Start and end are both the base date. The currency parameter is what separates the two
    // calls: the run's currency for functional balances and "0" for national ones.
    gerador.AplicarTextos({{"pTipoSaldoCtb", "0"},
                           {"pCodigoEmpresa", std::to_string(empresa)},
                           {"pCodigoEstab", cfg_.CodigoFilial},
                           {"pDataInicial", data},
                           {"pDataFinal", data},
                           {"pRelacionarEstab", "1"},
                           {"pTipoAgruparData", "0"},
                           {"pTotalizarSintetica", "0"},
                           {"pFiltroOrigemLcto", ""},
                           {"pCodigoIdioma", ""},
                           {"pCodigoMoeda", tipo == TTipoMoeda::tmFuncional ? std::to_string(cfg_.CodigoMoeda)
                                                                            : std::string("0")},
                           {"pConsiderarFiltroLctoCtb", "0"}});
    gerador.Executar();
    auto& cds = gerador.Componente<fw::TnClientDataSet>("nClientDataSet");
    TSaldos saldos;
    // The field objects are fetched once and give the values of the current record as the loop
    // moves on.
    auto& conta = cds.FieldByName("CONTACTB");
    auto& estab = cds.FieldByName("CODIGOESTAB");
    auto& saldo = cds.FieldByName("SALDOATUAL");
    // Rows without account, establishment or balance are ignored. If a pair came twice, the later
    // row would replace the earlier one, not add to it.
    for (cds.First(); !cds.Eof(); cds.Next())
        if (!conta.IsNull() && !estab.IsNull() && !saldo.IsNull())
            saldos[{conta.AsInt64(), static_cast<int>(estab.AsInt64())}] = saldo.AsDecimal();
    return saldos;
}

// The establishments of the selection whose functional currency at the base date is the run's.
std::vector<int> TnVariacaoCambialEmpresas::FiliaisNaMoeda(int empresa) {
    const auto rs = fw::ExecutarSQL(
        sessao_.GetConexao(),
        "select E.CODIGOESTAB from ESTAB E where E.CODIGOEMPRESA = :pCodigoEmpresa" +
            fw::FilterInterval("E.CODIGOESTAB", cfg_.CodigoFilial, fw::TipoFiltro::Numerico, true) +
            " order by E.CODIGOESTAB",
        {fw::Variant(empresa)});
    auto& opcao = fw::ControleOpcaoMoedaFuncional(sessao_);
    std::vector<int> filiais;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const int filial = static_cast<int>(rs->FieldByName("CODIGOESTAB").AsInt64());
        // The option object is shared with the rest of the session, so company, establishment and
        // date are all set before each reading of the currency.
        opcao.SetCodigoEmpresa(empresa);
        opcao.SetCodigoEstab(filial);
        opcao.SetData(cfg_.DataBase);
        if (opcao.GetCodigoMoeda() == cfg_.CodigoMoeda) filiais.push_back(filial);
    }
    return filiais;
}

// Creates the entry module at the first entry to be posted and returns the same one afterwards. A
// run in which every variation is zero never creates it.
fw::TnDMClientDataSet& TnVariacaoCambialEmpresas::ModuloLcto() {
    if (dmLctoCtb_) return *dmLctoCtb_;
    // The class name is kept because the destructor needs it, together with the tag, to free the
    // module.
    classeLctoCtb_ = fw::PegarNomeClasseLctoCtb(true);
    auto& dm = PrepararModuloLctoParaLancar(classeLctoCtb_, kTagVariacaoCambial);
    dmLctoCtb_ = &dm;
    return dm;
}

void TnVariacaoCambialEmpresas::LancarConta(int empresa, int filial, const TDadosContaVariacao& dados) {
    // No variation, no entry: returning before the append also avoids taking an entry key for
    // nothing.
    if (dados.VariacaoCambial.IsZero()) return;
    auto& con = sessao_.GetConexao();
    auto& ds = ModuloLcto().CDS();
    ds.Append();
    try {
        const auto definir = [&ds](const char* campo, const fw::Variant& v) {
            ds.FieldByName(campo).SetValue(v);
        };
        definir("CODIGOEMPRESA", fw::Variant(empresa));
        // A key is taken for each entry as it is queued, before anything is applied.
        definir("CHAVELCTOCTB", fw::Variant(ProximaChaveLctoCtb(con, empresa)));
        definir("CODIGOESTAB", fw::Variant(filial));
        definir("CONTACTBDEB", fw::Variant(dados.ContaDebito));
        definir("CONTACTBCRED", fw::Variant(dados.ContaCredito));
        definir("CODIGOHISTCTB", dados.CodigoHistorico ? fw::Variant(*dados.CodigoHistorico) : fw::Variant());
        // The sign has already decided which account is debited and which is credited, so the
        // entry carries the absolute value: -20.00 is posted as 20.00 with the sides exchanged.
        definir("VALORLCTOCTB", fw::Variant(dados.VariacaoCambial.Abs()));
        definir("DATALCTOCTB", fw::Variant(cfg_.DataBase));
        definir("TIPOLANCAMENTO", fw::Variant("LN"));
        definir("CODIGOORIGLCTOCTB", fw::Variant("CB"));
        definir("COMPLHIST", cfg_.Complemento.empty() ? fw::Variant() : fw::Variant(cfg_.Complemento));
        // The transaction number is taken only when the company was found to be under SPED at the
        // base date; otherwise the field is not set.
        if (optanteSPED_) definir("TRANSCTB", fw::Variant(fw::PegarProximaTransacao(con, empresa)));
        // Ends the edit of the record in the client dataset; the database receives it only when
        // Gravar applies the updates.
        ds.Post();
    } catch (...) {
        // A failure half way leaves the record in edit, so it is cancelled before the error goes
        // up to Executar, which drops the company's other entries.
        if (ds.EmEdicao()) ds.Cancel();
        throw;
    }
}

std::int64_t TnVariacaoCambialEmpresas::Gravar() {
    // No module means that no entry has been queued so far in the run.
    if (!dmLctoCtb_) return 0;
    auto& ds = dmLctoCtb_->CDS();
    // Counted before the dataset is emptied, since this is the number reported for the company.
    const int n = ds.ChangeCount();
    if (n == 0) return 0;
    try {
        dmLctoCtb_->Provider().ApplyUpdates(ds, 0);
    } catch (const std::exception& e) {
        throw fw::ENError(std::string("Não foi possivel salvar os lançamentos contábeis! ") + e.what());
    }
    // The next company uses the same dataset, so the entries just applied must not remain in it to
    // be counted again.
    ds.EmptyDataSet();
    return n;
}

// Leaves the shared dataset empty after a failure. An open edit is closed first, then the pending
// changes are dropped and the rows removed; otherwise the next company's Gravar would post entries
// of the failed one.
void TnVariacaoCambialEmpresas::Descartar() {
    if (!dmLctoCtb_) return;
    auto& ds = dmLctoCtb_->CDS();
    if (ds.EmEdicao()) ds.Cancel();
    ds.CancelUpdates();
    ds.EmptyDataSet();
}

} // namespace vorn
