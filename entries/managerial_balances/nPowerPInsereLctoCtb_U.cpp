#include "entries/managerial_balances/nPowerPInsereLctoCtb_U.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/VornDMLctoGer_U.h"
#include "framework/accounting/ProcuraConta.h"
#include "framework/base/Data.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnSelecao.h"

#include <charconv>
#include <map>

namespace vorn {

namespace {

std::string SemQuebraInsereLcto(std::string texto) {
    for (std::size_t p; (p = texto.find("\r\n")) != std::string::npos;)
        texto.replace(p, 2, " ");
    return texto;
}

std::optional<std::int64_t> InteiroInsereLcto(std::string_view texto) {
    texto = fw::Trim(texto);
    std::int64_t valor = 0;
    const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (texto.empty() || ec != std::errc{} || p != texto.data() + texto.size()) return std::nullopt;
    return valor;
}

} // namespace

// The arguments of one insertion once resolved and converted; nullopt: not given.
struct TnPowerPInsereLctoCtb::Argumentos {
    std::optional<std::int64_t> estab, lote, hist, deb, cred;
    std::optional<std::string> numeroDcto, origem, compl_;
    fw::Data data;
    fw::Decimal valor;
};

TnPowerPInsereLctoCtb::TnPowerPInsereLctoCtb(fw::Sessao& sessao, const fw::DeclaracaoProcesso& declaracao)
    : fw::TnDMPowerParam(sessao, declaracao) {}

TnPowerPInsereLctoCtb::~TnPowerPInsereLctoCtb() = default;

std::string TnPowerPInsereLctoCtb::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

void TnPowerPInsereLctoCtb::ExecutarInterno() {}

void TnPowerPInsereLctoCtb::DepoisConfigurar() {
    fw::TnDMPowerParam::DepoisConfigurar();
    // The entries go to the selected company.
    if (TemParam("pCodigoEmpresa")) Param("pCodigoEmpresa").SetHabilitado(false);
}

void TnPowerPInsereLctoCtb::ConfigurarRateio(std::int64_t centro, const fw::Decimal& percentual) {
    rateio_.emplace_back(centro, percentual.Divide(fw::Decimal(100LL), 10));
}

void TnPowerPInsereLctoCtb::Coletar(const std::string& mensagem) {
    if (!erros_.empty()) erros_ += "\r\n";
    erros_ += mensagem;
}

void TnPowerPInsereLctoCtb::ExecutarProcesso() {
    fw::TnDMPowerParam::ExecutarProcesso();
    auto& con = GetSessao().GetConexao();
    erros_.clear();
    fw::Transacao transacao(con);
    std::string falha;
    rateioPendente_.clear();
    try {
        ExecutarInterno();
        // The entries are written together, so that a transaction of several one-sided lines balances
        // within one write; the explicit split after them.
        if (erros_.empty()) Gravar();
    } catch (const std::exception& e) {
        falha = e.what();
    }
    // Nothing of this run stays in the modules for the next one.
    for (auto* dm : {lcto_.get(), ger_.get()}) {
        if (!dm) continue;
        auto& cds = dynamic_cast<fw::TnDMClientDataSet&>(*dm).CDS();
        if (cds.EmEdicao()) cds.Cancel();
        cds.CancelUpdates();
        cds.EmptyDataSet();
    }
    rateioPendente_.clear();
    if (!falha.empty() || !erros_.empty()) {
        transacao.Desfazer();
        auto texto = "Nenhum lançamento foi feito.\n\n" + erros_;
        if (!falha.empty()) texto += (erros_.empty() ? "" : "\n\n") + falha;
        Msg(fw::TipoMensagem::Erro, texto);
        return;
    }
    transacao.Confirmar();
    Msg(fw::TipoMensagem::Sucesso, "Operação finalizada.");
}

std::string TnPowerPInsereLctoCtb::Resolver(const fw::Variant& argumento) {
    const auto texto = argumento.AsString();
    if (!texto.empty() && TemParam(texto)) return Param(texto).GetAsString();
    return texto;
}

void TnPowerPInsereLctoCtb::InserirLcto(const fw::Variant& CodigoEstab, const fw::Variant& CodigoLoteCtb,
                                        const fw::Variant& NumeroDcto, const fw::Variant& DataLctoCtb,
                                        const fw::Variant& CodigoOrigLctoCtb,
                                        const fw::Variant& CodigoHistCtb, const fw::Variant& ComplHist,
                                        const fw::Variant& ContaCtbDeb, const fw::Variant& ContaCtbCred,
                                        const fw::Variant& ValorLctoCtb) {
    const auto falhar = [](const std::string& texto, const char* tipo) {
        throw fw::ENError("O parâmetro '" + texto + "' não pode ser convertido para " + tipo + "!");
    };
    try {
        Argumentos a;
        const auto inteiro = [&](const fw::Variant& v, std::optional<std::int64_t>& destino) {
            if (v.IsNull()) return;
            const auto texto = fw::Trim(Resolver(v));
            if (texto.empty()) return;
            destino = InteiroInsereLcto(texto);
            if (!destino) falhar(texto, "inteiro");
        };
        const auto conta = [&](const fw::Variant& v, std::optional<std::int64_t>& destino) {
            if (v.IsNull()) return;
            const auto texto = fw::Trim(Resolver(v));
            if (texto.empty()) return;
            destino = InteiroInsereLcto(texto);
            if (destino) return;
            // Not a number: the account's nickname in the selected company.
            const auto empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
            if (empresa.IsNull()) throw fw::ENError("Campo/Valor para empresa não encontrado");
            destino = fw::ProcurarApelido(GetSessao().GetConexao(), empresa.AsInt(), std::nullopt, texto);
            if (!destino) throw fw::ENError("Apelido de conta inexistente: '" + texto + "'!");
        };
        const auto textoArg = [&](const fw::Variant& v, std::optional<std::string>& destino) {
            if (v.IsNull()) return;
            auto texto = Resolver(v);
            if (!texto.empty()) destino = std::move(texto);
        };
        inteiro(CodigoEstab, a.estab);
        inteiro(CodigoLoteCtb, a.lote);
        inteiro(CodigoHistCtb, a.hist);
        conta(ContaCtbDeb, a.deb);
        conta(ContaCtbCred, a.cred);
        textoArg(NumeroDcto, a.numeroDcto);
        textoArg(CodigoOrigLctoCtb, a.origem);
        textoArg(ComplHist, a.compl_);
        {
            const auto texto = fw::Trim(Resolver(DataLctoCtb));
            const auto data = DataLctoCtb.IsNull() ? std::nullopt : fw::Data::TryParse(texto);
            if (!data) falhar(texto, "data");
            a.data = *data;
        }
        if (!ValorLctoCtb.IsNull()) {
            const auto texto = fw::Trim(Resolver(ValorLctoCtb));
            auto valor =
                texto.empty() ? std::optional<fw::Decimal>(fw::Decimal()) : fw::Decimal::TryParse(texto);
            if (!valor) valor = fw::Decimal::TryParseBR(texto);
            if (!valor) falhar(texto, "numérico");
            a.valor = *valor;
        }
        Inserir(a);
    } catch (const std::exception& e) {
        Coletar(e.what());
    }
}

fw::TnDMClientDataSet& TnPowerPInsereLctoCtb::ModuloLcto() {
    if (!lcto_) {
        lcto_ = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb(true), this);
        auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*lcto_);
        dm.SetPodeConfigurarVisual(false);
        dm.SetImportacao(true);
        dm.SetApplyUpdatesManual(true);
        dm.SetVerificaSelecaoManual("");
        dm.FetchRegistros("1 = 0");
    }
    return dynamic_cast<fw::TnDMClientDataSet&>(*lcto_);
}

TVornDMLctoGer& TnPowerPInsereLctoCtb::ModuloGer() {
    if (!ger_) {
        ger_ = fw::CriarDMNovo("TVornDMLctoGer", this);
        auto& dm = dynamic_cast<TVornDMLctoGer&>(*ger_);
        dm.SetPodeConfigurarVisual(false);
        dm.SetImportacao(true);
        dm.SetApplyUpdatesManual(true);
        dm.SetVerificaSelecaoManual("");
        dm.FetchRegistros("1 = 0");
    }
    return dynamic_cast<TVornDMLctoGer&>(*ger_);
}

void TnPowerPInsereLctoCtb::Inserir(const Argumentos& a) {
    auto& lcto = ModuloLcto();
    lcto.SetRttiProperty("PodeLancarGerencial", fw::Variant(lancGerencialAuto_));
    auto& ds = lcto.CDS();
    auto& con = GetSessao().GetConexao();
    if (!lancGerencialAuto_) {
        fw::Decimal soma;
        for (const auto& [centro, fracao] : rateio_)
            soma = soma + fracao;
        if (rateio_.empty() || soma < fw::Decimal::Parse("0.0001") || soma > fw::Decimal(1LL))
            throw fw::ENError(
                "A soma dos percentuais do rateio por centro de custo deve estar entre 0,01% e 100%.");
    }
    if (ds.State() == fw::EstadoDataSet::Edit) ds.Cancel();
    if (ds.State() != fw::EstadoDataSet::Insert) ds.Append();
    try {
        auto& campoEmpresa = ds.FieldByName("CODIGOEMPRESA");
        if (campoEmpresa.IsNull()) campoEmpresa.SetValue(GetSessao().Selecao().GetParam("CodigoEmpresa"));
        const int empresa = campoEmpresa.AsInteger();
        const auto chave = ProximaChaveLctoCtb(con, empresa);
        ds.FieldByName("CHAVELCTOCTB").SetValue(fw::Variant(chave));
        ds.FieldByName("DATALCTOCTB").SetValue(fw::Variant(a.data));
        ds.FieldByName("VALORLCTOCTB").SetValue(fw::Variant(a.valor));
        const auto definir = [&ds](const char* campo, const auto& valor) {
            if (valor) ds.FieldByName(campo).SetValue(fw::Variant(*valor));
        };
        definir("CODIGOESTAB", a.estab);
        definir("CODIGOLOTECTB", a.lote);
        definir("NUMERODCTO", a.numeroDcto);
        definir("CODIGOORIGLCTOCTB", a.origem);
        definir("CODIGOHISTCTB", a.hist);
        definir("COMPLHIST", a.compl_);
        definir("CONTACTBDEB", a.deb);
        definir("CONTACTBCRED", a.cred);
        ds.Post();
        if (lancGerencialAuto_ || rateio_.empty()) return;
        const auto usa = fw::TnDMSQLDataSet(con).PegarValorCampo(
            "CFGEMPRESACTB", "UTILCENTROCUSTO", "CODIGOEMPRESA = :e", {fw::Variant(empresa)});
        if (usa.IsNull() || usa.AsString() != "1") return;
        for (const auto& [natureza, conta] : {std::pair{1, a.deb}, std::pair{-1, a.cred}}) {
            if (!conta) continue;
            for (const auto& [centro, fracao] : rateio_)
                rateioPendente_.push_back(
                    {empresa, chave, centro, natureza, *conta, a.data, fw::RoundTo(a.valor * fracao, 2)});
        }
    } catch (...) {
        if (ds.EmEdicao()) ds.Cancel();
        throw;
    }
}

void TnPowerPInsereLctoCtb::Gravar() {
    if (!lcto_) return;
    auto& lcto = dynamic_cast<fw::TnDMClientDataSet&>(*lcto_);
    auto& ds = lcto.CDS();
    auto& con = GetSessao().GetConexao();
    // A key another session took meanwhile is drawn again; the split follows the key written.
    std::map<std::pair<int, std::int64_t>, std::int64_t> trocadas;
    if (ds.ChangeCount() > 0) {
        auto& provider = lcto.Provider();
        auto anterior = provider.AoChaveDuplicada;
        provider.AoChaveDuplicada = [&, anterior](fw::TnClientDataSet& clone, const fw::Alteracao& alt) {
            const int empresa = provider.PegarValorDelta(alt, "CODIGOEMPRESA", false).AsInt();
            const auto recusada = clone.FieldByName("CHAVELCTOCTB").AsInt64();
            if (!(anterior && anterior(clone, alt)))
                fw::GravarAutomatico(clone.FieldByName("CHAVELCTOCTB"),
                                     fw::Variant(ProximaChaveLctoCtb(con, empresa)));
            trocadas[{empresa, recusada}] = clone.FieldByName("CHAVELCTOCTB").AsInt64();
            return true;
        };
        try {
            provider.ApplyUpdates(ds, 0);
        } catch (const std::exception& e) {
            provider.AoChaveDuplicada = anterior;
            Coletar("Erro no LANÇAMENTO: " + SemQuebraInsereLcto(e.what()));
            return;
        }
        provider.AoChaveDuplicada = anterior;
    }
    if (rateioPendente_.empty()) return;
    auto& ger = ModuloGer();
    try {
        for (const auto& r : rateioPendente_) {
            const auto trocada = trocadas.find({r.empresa, r.chave});
            ger.InserirLctoGer(r.empresa, trocada == trocadas.end() ? r.chave : trocada->second, r.centro,
                               r.natureza, r.conta, r.data, r.valor, OrigemImportado);
        }
        ger.Provider().ApplyUpdates(ger.CDS(), 0);
    } catch (const std::exception& e) {
        Coletar("Erro GERENCIAL: " + SemQuebraInsereLcto(e.what()));
    }
}

} // namespace vorn
