#include "entries/managerial_balances/nDMContabilizaContabil_U.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/TotaisDiaImportacaoLctoCtb.h"
#include "entries/managerial_balances/VornDMLctoGer_U.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/data/AplicacaoSemSavepointPorLinha.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnFraProgresso.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <memory>
#include <optional>
#include <vector>

namespace vorn {

namespace {

std::string SemQuebraContabiliza(std::string texto) {
    for (std::size_t p; (p = texto.find("\r\n")) != std::string::npos;)
        texto.replace(p, 2, " ");
    return texto;
}

std::int64_t InteiroContabiliza(const fw::TnField& campo) {
    return campo.IsNull() ? 0 : campo.AsInt64();
}

} // namespace

// One posted entry: where its managerial lines go.
struct TnDMContabilizaContabil::ContextoContabiliza {
    struct Postado {
        int empresa = 0;
        std::int64_t provisoria = 0;
        std::int64_t chave = 0;
        std::int64_t contaDeb = 0;
        std::int64_t contaCred = 0;
    };
    fw::PtrDM lcto;
    fw::PtrDM ger;
    std::vector<Postado> postados;
    // Keys whose write the database refused.
    std::set<ChaveEmpresa> recusadas;
};

TnDMContabilizaContabil::TnDMContabilizaContabil(fw::Sessao& sessao) : fw::TnDM(sessao) {
    using fw::TipoCampo;
    cdsLctoCtb_.AddField("CodigoEmpresa", TipoCampo::Smallint);
    cdsLctoCtb_.AddField("ChaveLctoCtb", TipoCampo::Largeint);
    cdsLctoCtb_.AddField("CodigoEstab", TipoCampo::Smallint);
    cdsLctoCtb_.AddField("CodigoLoteCtb", TipoCampo::Integer);
    cdsLctoCtb_.AddField("DataLctoCtb", TipoCampo::Date);
    cdsLctoCtb_.AddField("CodigoOrigLctoCtb", TipoCampo::String, 2);
    cdsLctoCtb_.AddField("ContaCtbDeb", TipoCampo::Largeint);
    cdsLctoCtb_.AddField("ContaCtbCred", TipoCampo::Largeint);
    cdsLctoCtb_.AddField("CodigoHistCtb", TipoCampo::Integer);
    cdsLctoCtb_.AddField("ComplHist", TipoCampo::String, 300);
    cdsLctoCtb_.AddField("ValorLctoCtb", TipoCampo::BCD, 18, 2);
    // The origin key of the entry table is 25 characters long: an integration's key is kept whole.
    cdsLctoCtb_.AddField("ChaveOrigem", TipoCampo::String, 25);
    cdsLctoCtb_.AddField("TransCTB", TipoCampo::Largeint);
    cdsLctoCtb_.AddField("AberturaExercicio", TipoCampo::Smallint);
    cdsLctoCtb_.AddField("NumeroDcto", TipoCampo::String, 20);
    cdsLctoCtb_.CreateDataSet();
    cdsLctoCtb_.LogChanges(false);

    cdsLctoGer_.AddField("CodigoEmpresa", TipoCampo::Smallint);
    cdsLctoGer_.AddField("ChaveLctoCtb", TipoCampo::Largeint);
    cdsLctoGer_.AddField("CodigoCentroCusto", TipoCampo::Largeint);
    cdsLctoGer_.AddField("NaturLctoCtb", TipoCampo::Smallint);
    cdsLctoGer_.AddField("ContaCtb", TipoCampo::Largeint);
    cdsLctoGer_.AddField("DataLctoCtb", TipoCampo::Date);
    cdsLctoGer_.AddField("ValorLctoGer", TipoCampo::BCD, 18, 2);
    cdsLctoGer_.CreateDataSet();
    cdsLctoGer_.LogChanges(false);

    cdsLctoCtbErroPK_.AddField("CodigoEmpresa", TipoCampo::Smallint);
    cdsLctoCtbErroPK_.AddField("ChaveLctoCtb", TipoCampo::Largeint);
    cdsLctoCtbErroPK_.AddField("ChaveLctoCtbNovo", TipoCampo::Largeint);
    cdsLctoCtbErroPK_.CreateDataSet();
    cdsLctoCtbErroPK_.LogChanges(false);
    cdsLctoCtbErroPK_.SetIndexFieldNames("CodigoEmpresa;ChaveLctoCtb");

    Publicar("cdsLctoCtb", cdsLctoCtb_);
    Publicar("cdsLctoGer", cdsLctoGer_);
    Publicar("cdsLctoCtbErroPK", cdsLctoCtbErroPK_);
}

TnDMContabilizaContabil::~TnDMContabilizaContabil() = default;

void TnDMContabilizaContabil::LimparCDS() {
    for (auto* ds : {&cdsLctoCtb_, &cdsLctoGer_, &cdsLctoCtbErroPK_})
        if (!ds->IsEmpty()) ds->EmptyDataSet();
}

void TnDMContabilizaContabil::Msg(fw::TipoMensagem tipo, const std::string& texto) {
    if (!msgExibir_) return;
    if (msgLista_)
        msgLista_->MsgTree(tipo, texto);
    else if (msgTreeLista_)
        msgTreeLista_->MsgTree(tipo, texto, msgItem_);
}

void TnDMContabilizaContabil::Erro(const std::string& texto) {
    ++erros_;
    Msg(fw::TipoMensagem::Erro, SemQuebraContabiliza(texto));
}

void TnDMContabilizaContabil::Avancar() {
    if (progresso_) progresso_->IncProgressoTotal();
}

void TnDMContabilizaContabil::ConfigurarTransacao() {
    auto& ds = cdsLctoCtb_;
    ds.SetIndexFieldNames("CODIGOEMPRESA;CODIGOESTAB;CHAVELCTOCTB");
    if (progresso_) progresso_->ConfigurarProgressoTotal(ds, "Configurando Transação");
    auto& empresaCampo = ds.FieldByName("CODIGOEMPRESA");
    auto& estabCampo = ds.FieldByName("CODIGOESTAB");
    auto& dataCampo = ds.FieldByName("DATALCTOCTB");
    auto& debCampo = ds.FieldByName("CONTACTBDEB");
    auto& credCampo = ds.FieldByName("CONTACTBCRED");
    auto& valorCampo = ds.FieldByName("VALORLCTOCTB");
    auto& transCampo = ds.FieldByName("TRANSCTB");
    // First the transactions each row belongs to, counted per company, so that each company's numbers are
    // drawn at once.
    struct Grupo {
        int empresa = 0;
        std::int64_t estab = 0;
        fw::Data data;
        std::size_t ordem = 0;
        fw::Decimal debito, credito;
    };
    std::optional<Grupo> aberto;
    std::map<int, std::size_t> quantas;
    std::vector<std::pair<int, std::size_t>> grupoDaLinha;
    grupoDaLinha.reserve(ds.RecordCount());
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const int empresa = static_cast<int>(InteiroContabiliza(empresaCampo));
        const auto deb = InteiroContabiliza(debCampo);
        const auto cred = InteiroContabiliza(credCampo);
        if (deb != 0 && cred != 0) {
            grupoDaLinha.emplace_back(empresa, quantas[empresa]++);
            continue;
        }
        const auto estab = InteiroContabiliza(estabCampo);
        const auto data = dataCampo.IsNull() ? fw::Data() : dataCampo.AsData();
        // A transaction never spans companies, establishments or days.
        if (aberto && (aberto->empresa != empresa || aberto->estab != estab || aberto->data != data))
            aberto.reset();
        if (!aberto) aberto = Grupo{empresa, estab, data, quantas[empresa]++, {}, {}};
        const auto valor = valorCampo.IsNull() ? fw::Decimal() : valorCampo.AsDecimal();
        if (deb != 0) aberto->debito = aberto->debito + valor;
        if (cred != 0) aberto->credito = aberto->credito + valor;
        grupoDaLinha.emplace_back(empresa, aberto->ordem);
        if (fw::RoundValor(aberto->debito - aberto->credito) == fw::Decimal()) aberto.reset();
    }
    fw::TnControleTransacao controle(GetSessao().GetConexao());
    std::map<int, std::vector<std::int64_t>> numeros;
    for (const auto& [empresa, quantidade] : quantas) {
        controle.SetCodigoEmpresa(empresa);
        numeros[empresa] = controle.PegarProximos(static_cast<std::int64_t>(quantidade));
    }
    std::size_t linha = 0;
    for (ds.First(); !ds.Eof(); ds.Next(), ++linha) {
        const auto& [empresa, ordem] = grupoDaLinha[linha];
        ds.Edit();
        transCampo.SetValue(fw::Variant(numeros[empresa][ordem]));
        ds.Post();
        Avancar();
    }
}

const std::set<std::int64_t>& TnDMContabilizaContabil::ContasRateio(int empresa) {
    if (const auto achado = contasRateio_.find(empresa); achado != contasRateio_.end()) return achado->second;
    auto& con = GetSessao().GetConexao();
    const auto grupos =
        fw::ExecutarSQL(con,
                        "SELECT PE.CLASSIFCONTA FROM PLESPECCENCUS RC JOIN PLANOESPEC PE ON PE.CODIGOEMPRESA "
                        "= RC.CODIGOEMPRESA AND PE.CONTACTB = RC.CONTACTB WHERE PE.CODIGOEMPRESA = :e",
                        {fw::Variant(empresa)});
    const auto analiticas = fw::ExecutarSQL(
        con, "SELECT CONTACTB, CLASSIFCONTA FROM PLANOESPEC WHERE TIPOCONTA = 2 AND CODIGOEMPRESA = :e",
        {fw::Variant(empresa)});
    auto& contas = contasRateio_[empresa];
    for (std::size_t g = 0; g < grupos->RecordCount(); ++g) {
        const auto grupo = grupos->Valor(g, 0).AsString();
        if (grupo.empty()) continue;
        // A distribution on a synthetic account covers every analytic account below it.
        for (std::size_t a = 0; a < analiticas->RecordCount(); ++a)
            if (analiticas->Valor(a, 1).AsString().starts_with(grupo))
                contas.insert(analiticas->Valor(a, 0).AsInt64());
    }
    return contas;
}

void TnDMContabilizaContabil::RegistrarChaveTrocada(int empresa, std::int64_t recusada, std::int64_t nova) {
    auto& ds = cdsLctoCtbErroPK_;
    if (ds.FindKey({fw::Variant(empresa), fw::Variant(recusada)})) {
        ds.Edit();
    } else {
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(fw::Variant(empresa));
        ds.FieldByName("CHAVELCTOCTB").SetValue(fw::Variant(recusada));
    }
    ds.FieldByName("CHAVELCTOCTBNOVO").SetValue(fw::Variant(nova));
    ds.Post();
}

std::optional<std::int64_t> TnDMContabilizaContabil::ChaveGravada(int empresa,
                                                                  std::int64_t provisoria) const {
    const auto it = gravadas_.find({empresa, provisoria});
    if (it == gravadas_.end()) return std::nullopt;
    return it->second;
}

void TnDMContabilizaContabil::Contabilizar() {
    erros_ = 0;
    gravadas_.clear();
    if (cdsLctoCtb_.IsEmpty()) return;
    if (!transacaoInformada_) ConfigurarTransacao();
    cdsLctoCtb_.SetIndexFieldNames("CODIGOEMPRESA;CHAVELCTOCTB");
    cdsLctoGer_.SetIndexFieldNames("CODIGOEMPRESA;CHAVELCTOCTB");
    contasRateio_.clear();
    ContextoContabiliza ctx;
    // The entry module of the installation, in import mode: every entry rule, no questions.
    ctx.lcto = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb(true), this);
    auto& lcto = dynamic_cast<fw::TnDMClientDataSet&>(*ctx.lcto);
    lcto.SetPodeConfigurarVisual(false);
    lcto.SetImportacao(true);
    lcto.SetRttiProperty("PodeLancarGerencial", fw::Variant(true));
    lcto.SetApplyUpdatesManual(true);
    lcto.SetVerificaSelecaoManual("");
    lcto.FetchRegistros("1 = 0");
    // The mark goes with the module: another module may later be created at the same address.
    struct PermissaoUnilateraisContabiliza {
        fw::Sessao& sessao;
        const fw::TnDM* modulo = nullptr;
        ~PermissaoUnilateraisContabiliza() {
            if (modulo) sessao.Servico<LctosUnilateraisImportacao>().Permitir(*modulo, false);
        }
    } permissao{GetSessao()};
    if (permitirUnilaterais_) {
        GetSessao().Servico<LctosUnilateraisImportacao>().Permitir(lcto, true);
        permissao.modulo = &lcto;
    }
    PostarLancamentos(ctx);
    GravarLancamentos(ctx);
    if (!cdsLctoGer_.IsEmpty()) {
        PostarGerenciais(ctx);
        GravarGerenciais(ctx);
    }
    for (const auto& p : ctx.postados)
        if (!ctx.recusadas.contains({p.empresa, p.chave}))
            gravadas_[{p.empresa, p.provisoria}] =
                cdsLctoCtbErroPK_.FindKey({fw::Variant(p.empresa), fw::Variant(p.chave)})
                    ? cdsLctoCtbErroPK_.FieldByName("CHAVELCTOCTBNOVO").AsInt64()
                    : p.chave;
    if (erros_ != 0) throw fw::ENError(fmt::format("Problemas encontrados: {}", erros_));
    Msg(fw::TipoMensagem::Sucesso, "Lançamentos contabilizados com sucesso!");
}

void TnDMContabilizaContabil::PostarLancamentos(ContextoContabiliza& ctx) {
    auto& lcto = dynamic_cast<fw::TnDMClientDataSet&>(*ctx.lcto);
    auto& con = GetSessao().GetConexao();
    auto& in = cdsLctoCtb_;
    auto& out = lcto.CDS();
    if (progresso_) progresso_->ConfigurarProgressoTotal(in, "Processando Lançamentos...");
    // The fields found once: the loop runs for every row of every run.
    struct Par {
        fw::TnField& de;
        fw::TnField& para;
    };
    const auto par = [&](const char* campo) { return Par{in.FieldByName(campo), out.FieldByName(campo)}; };
    const auto empresaCampo = par("CODIGOEMPRESA"), chaveCampo = par("CHAVELCTOCTB"),
               estab = par("CODIGOESTAB"), loteCampo = par("CODIGOLOTECTB"), data = par("DATALCTOCTB"),
               origem = par("CODIGOORIGLCTOCTB"), debito = par("CONTACTBDEB"), credito = par("CONTACTBCRED"),
               historico = par("CODIGOHISTCTB"), complemento = par("COMPLHIST"), valor = par("VALORLCTOCTB"),
               chaveOrigem = par("CHAVEORIGEM"), documento = par("NUMERODCTO"), transacao = par("TRANSCTB");
    auto& abertura = in.FieldByName("ABERTURAEXERCICIO");
    const auto copiar = [](const Par& p, bool vazio) {
        if (vazio)
            p.para.Clear();
        else
            p.para.SetValue(p.de.Value());
    };
    // Each company's keys in one draw: a row that fails to post leaves its key unused, as a single draw
    // would.
    std::map<int, std::int64_t> quantas;
    for (in.First(); !in.Eof(); in.Next())
        ++quantas[static_cast<int>(InteiroContabiliza(empresaCampo.de))];
    std::map<int, std::vector<std::int64_t>> chaves;
    for (const auto& [empresa, quantidade] : quantas)
        chaves[empresa] = ProximasChavesLctoCtb(con, empresa, quantidade);
    std::map<int, std::size_t> usadas;
    for (in.First(); !in.Eof(); in.Next()) {
        const int empresa = static_cast<int>(InteiroContabiliza(empresaCampo.de));
        const auto provisoria = InteiroContabiliza(chaveCampo.de);
        const auto chave = chaves[empresa][usadas[empresa]++];
        const auto deb = InteiroContabiliza(debito.de);
        const auto cred = InteiroContabiliza(credito.de);
        const auto& hist = historico.de;
        const auto compl_ = complemento.de.IsNull() ? std::string() : complemento.de.AsString();
        try {
            out.Append();
            empresaCampo.para.SetValue(fw::Variant(empresa));
            copiar(estab, false);
            chaveCampo.para.SetValue(fw::Variant(chave));
            copiar(loteCampo, InteiroContabiliza(loteCampo.de) == 0);
            copiar(data, false);
            copiar(origem, origem.de.AsString().empty());
            copiar(debito, deb == 0);
            copiar(credito, cred == 0);
            // A complement alone is written under history 0.
            if (!hist.IsNull())
                historico.para.SetValue(hist.Value());
            else if (!compl_.empty())
                historico.para.SetValue(fw::Variant(0));
            else
                historico.para.Clear();
            copiar(complemento, compl_.empty());
            copiar(valor, false);
            copiar(chaveOrigem, chaveOrigem.de.AsString().empty());
            copiar(documento, documento.de.AsString().empty());
            if (conciliarAuto_) {
                if (deb != 0) out.FieldByName("LCTOCONCILDEB").SetValue(fw::Variant("1"));
                if (cred != 0) out.FieldByName("LCTOCONCILCRED").SetValue(fw::Variant("1"));
            }
            copiar(transacao, InteiroContabiliza(transacao.de) == 0);
            lcto.SetRttiProperty("LctoAberturaExercicio", fw::Variant(InteiroContabiliza(abertura) == 1));
            out.Post();
            ctx.postados.push_back({empresa, provisoria, chave, deb, cred});
        } catch (const std::exception& e) {
            if (out.EmEdicao()) out.Cancel();
            // Named as the caller names its rows, or by the caller's own key, the one its rows carry.
            Erro(nomeLinha_ ? nomeLinha_(provisoria) + ": " + e.what()
                            : fmt::format("Lançamento {} da empresa {}: {}", provisoria, empresa, e.what()));
        }
        Avancar();
    }
}

void TnDMContabilizaContabil::GravarLancamentos(ContextoContabiliza& ctx) {
    auto& lcto = dynamic_cast<fw::TnDMClientDataSet&>(*ctx.lcto);
    auto& out = lcto.CDS();
    if (out.ChangeCount() == 0) return;
    out.SetFiltered(false);
    auto& provider = lcto.Provider();
    // A key another session took meanwhile is drawn again; the entry's lines follow the new key.
    auto anterior = provider.AoChaveDuplicada;
    provider.AoChaveDuplicada = [this, &provider, anterior](fw::TnClientDataSet& ds, const fw::Alteracao& a) {
        auto& con = GetSessao().GetConexao();
        const int empresa = provider.PegarValorDelta(a, "CODIGOEMPRESA", false).AsInt();
        const auto recusada = ds.FieldByName("CHAVELCTOCTB").AsInt64();
        if (!(anterior && anterior(ds, a)))
            fw::GravarAutomatico(ds.FieldByName("CHAVELCTOCTB"),
                                 fw::Variant(ProximaChaveLctoCtb(con, empresa)));
        RegistrarChaveTrocada(empresa, recusada, ds.FieldByName("CHAVELCTOCTB").AsInt64());
        return true;
    };
    provider.OnUpdateError = [this, &provider, &ctx](const fw::Alteracao& a, const std::exception& e) {
        const auto valor = [&](const char* campo) { return provider.PegarValorDelta(a, campo, false); };
        const auto texto = fw::ErroBanco(e) != 0 ? fw::TraduzirErroBD(e) : std::string(e.what());
        std::string msg;
        for (const auto& [rotulo, campo] :
             {std::pair{"Débito: ", "CONTACTBDEB"}, std::pair{"Crédito: ", "CONTACTBCRED"},
              std::pair{"Histórico: ", "CODIGOHISTCTB"}})
            if (const auto v = valor(campo); !v.IsNull() && !v.AsString().empty())
                msg += rotulo + v.AsString() + "  ";
        const auto v = valor("VALORLCTOCTB");
        msg += "Valor: " + fw::RoundValor(v.IsNull() ? fw::Decimal() : v.AsDecimal()).ToString() +
               "  Msg BD: " + texto;
        Erro(msg);
        ctx.recusadas.insert({valor("CODIGOEMPRESA").AsInt(), valor("CHAVELCTOCTB").AsInt64()});
        return fw::AcaoReconciliacao::Levantar;
    };
    try {
        fw::AplicarSemSavepointPorLinha(
            GetSessao().GetConexao(), {&provider}, [&] { provider.ApplyUpdates(out, 0); },
            [&] { provider.ApplyUpdates(out, -1); });
    } catch (const std::exception& e) {
        // The whole write was undone (a check over all the rows refused it): no entry is stored.
        Erro(e.what());
        for (const auto& p : ctx.postados)
            ctx.recusadas.insert({p.empresa, p.chave});
    }
}

void TnDMContabilizaContabil::PostarGerenciais(ContextoContabiliza& ctx) {
    auto& con = GetSessao().GetConexao();
    ctx.ger = fw::CriarDMNovo("TVornDMLctoGer", this);
    auto& ger = dynamic_cast<TVornDMLctoGer&>(*ctx.ger);
    ger.SetPodeConfigurarVisual(false);
    ger.SetImportacao(true);
    ger.SetApplyUpdatesManual(true);
    ger.SetVerificaSelecaoManual("");
    ger.FetchRegistros("1 = 0");
    // The lines the entry module already wrote for these entries (its own split), by company.
    std::set<std::tuple<int, std::int64_t, int, std::int64_t>> existentes;
    std::map<int, std::pair<std::int64_t, std::int64_t>> faixas;
    const auto chaveFinal = [this](int empresa, std::int64_t chave) {
        return cdsLctoCtbErroPK_.FindKey({fw::Variant(empresa), fw::Variant(chave)})
                   ? cdsLctoCtbErroPK_.FieldByName("CHAVELCTOCTBNOVO").AsInt64()
                   : chave;
    };
    for (const auto& p : ctx.postados) {
        const auto chave = chaveFinal(p.empresa, p.chave);
        auto [it, novo] = faixas.try_emplace(p.empresa, chave, chave);
        if (!novo) it->second = {std::min(it->second.first, chave), std::max(it->second.second, chave)};
    }
    for (const auto& [empresa, faixa] : faixas) {
        const auto rs =
            fw::ExecutarSQL(con,
                            "SELECT CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO FROM LCTOGER "
                            "WHERE CODIGOEMPRESA = :e AND CHAVELCTOCTB BETWEEN :a AND :b",
                            {fw::Variant(empresa), fw::Variant(faixa.first), fw::Variant(faixa.second)});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            existentes.insert(
                {empresa, rs->Valor(i, 0).AsInt64(), rs->Valor(i, 1).AsInt(), rs->Valor(i, 2).AsInt64()});
    }
    auto& in = cdsLctoGer_;
    for (const auto& p : ctx.postados) {
        if (ctx.recusadas.contains({p.empresa, p.chave})) continue;
        const auto chave = chaveFinal(p.empresa, p.chave);
        if (!in.FindKey({fw::Variant(p.empresa), fw::Variant(p.provisoria)})) continue;
        for (; !in.Eof() && InteiroContabiliza(in.FieldByName("CODIGOEMPRESA")) == p.empresa &&
               InteiroContabiliza(in.FieldByName("CHAVELCTOCTB")) == p.provisoria;
             in.Next()) {
            const int natureza = static_cast<int>(InteiroContabiliza(in.FieldByName("NATURLCTOCTB")));
            const auto centro = InteiroContabiliza(in.FieldByName("CODIGOCENTROCUSTO"));
            const auto conta = InteiroContabiliza(in.FieldByName("CONTACTB"));
            if (natureza == 1 || natureza == -1) {
                const auto contaLado = natureza == 1 ? p.contaDeb : p.contaCred;
                if (contaLado == 0) continue;
                if (!ContasRateio(p.empresa).contains(contaLado)) {
                    Msg(fw::TipoMensagem::Informacao2,
                        fmt::format("Conta Contábil sem Distribuição Gerencial! Conta Contábil = {}. "
                                    "Lançamento ignorado...",
                                    contaLado));
                    continue;
                }
                // The entry module's own split already has this cost centre.
                if (existentes.contains({p.empresa, chave, natureza, centro})) continue;
            }
            try {
                const auto& data = in.FieldByName("DATALCTOCTB");
                const auto& valor = in.FieldByName("VALORLCTOGER");
                ger.InserirLctoGer(p.empresa, chave, centro, natureza, conta,
                                   data.IsNull() ? fw::Data() : data.AsData(),
                                   valor.IsNull() ? fw::Decimal() : valor.AsDecimal(), OrigemImportado);
                existentes.insert({p.empresa, chave, natureza, centro});
            } catch (const std::exception& e) {
                if (ger.CDS().EmEdicao()) ger.CDS().Cancel();
                Erro(nomeLinha_
                         ? nomeLinha_(p.provisoria) + ": " + e.what()
                         : fmt::format("Lançamento {} da empresa {}: {}", p.provisoria, p.empresa, e.what()));
            }
        }
    }
}

void TnDMContabilizaContabil::GravarGerenciais(ContextoContabiliza& ctx) {
    auto& ger = dynamic_cast<TVornDMLctoGer&>(*ctx.ger);
    auto& out = ger.CDS();
    if (out.ChangeCount() == 0) return;
    out.SetFiltered(false);
    auto& provider = ger.Provider();
    provider.OnUpdateError = [this](const fw::Alteracao&, const std::exception& e) {
        Erro("Msg BD: " + (fw::ErroBanco(e) != 0 ? fw::TraduzirErroBD(e) : std::string(e.what())));
        return fw::AcaoReconciliacao::Levantar;
    };
    try {
        fw::AplicarSemSavepointPorLinha(
            GetSessao().GetConexao(), {&provider}, [&] { provider.ApplyUpdates(out, 0); },
            [&] { provider.ApplyUpdates(out, -1); });
    } catch (const std::exception& e) {
        Erro(e.what());
    }
}

} // namespace vorn
