// What follows the import of a statement file, as the company's import settings say: automatic matching
// (which makes entries for the lines it leaves over when asked to), or else entries made for the open lines;
// nothing without settings. The counts go under the file's node of the import's messages.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ConciliacaoExtratoFactory.h"
#include "reconciliation/statement_engine/GanchosImportacaoExtrato.h"

#include <fmt/format.h>

namespace vorn {
namespace {

struct CfgPosImportacaoExtrato {
    bool gerarLcto = false;
    bool conciliar = false;
    bool complDescClient = false;
};

CfgPosImportacaoExtrato LerCfgPosImportacaoExtrato(fw::Conexao& con, int empresa) {
    const auto rs = con.ExecuteQuery("select GERARLCTOAUTO, CONCBANCAUTO, GERARCOMPLDESCCLIENT from "
                                     "CFGCONCILIACAOBANCARIA where CODIGOEMPRESA = :empresa",
                                     {fw::Variant(empresa)});
    if (rs->RecordCount() == 0) return {};
    const auto sim = [&](int c) { return !rs->Valor(0, c).IsNull() && rs->Valor(0, c).AsString() == "1"; };
    return {.gerarLcto = sim(0), .conciliar = sim(1), .complDescClient = sim(2)};
}

std::string NoArquivoPosImportacaoExtrato(const std::string& arquivo) {
    const auto barra = arquivo.find_last_of("/\\");
    return barra == std::string::npos ? arquivo : arquivo.substr(barra + 1);
}

void AvisarSemValorPosImportacao(fw::TnControleMensagem& m, int semValor, const std::string& no) {
    if (semValor > 0)
        m.AddAviso(
            fmt::format("Lançamentos bancários de valor 0,00 sem lançamento contábil gerado: {}", semValor),
            no);
}

void ExecutarPosImportacao(fw::Sessao& sessao, const ExtratoImportado& extrato) {
    const auto cfg = LerCfgPosImportacaoExtrato(sessao.GetConexao(), extrato.empresa);
    if (!cfg.conciliar && !cfg.gerarLcto) return;
    auto& m = extrato.mensagens ? *extrato.mensagens : sessao.ControleMensagem();
    const auto no = NoArquivoPosImportacaoExtrato(extrato.arquivo);
    const ConciliacaoExtratoFactory fabrica(TnTipoMovimento::ExtratoBancario);
    if (cfg.conciliar) {
        auto automatica = fabrica.Automatica(sessao);
        automatica.CodigoEmpresa(extrato.empresa)
            .CodigoContaBancaria(extrato.contaBancaria)
            .DataInicial(extrato.inicio)
            .DataFinal(extrato.fim)
            .Executar();
        AvisarSemValorPosImportacao(m, automatica.QtdLinhasSemValor(), no);
        if (automatica.QtdLctosCtbGerados() > 0)
            m.AddConfirmacao(fmt::format("Quantidade de lançamentos contábeis gerados: {}",
                                         automatica.QtdLctosCtbGerados()),
                             no);
        if (automatica.QtdLctosNaoConciliados() > 0)
            m.AddAviso(fmt::format("Quantidade de lançamentos bancários não conciliados: {}",
                                   automatica.QtdLctosNaoConciliados()),
                       no);
        // A run that met no open line reconciled nothing: it does not say all were.
        else if (automatica.QtdLctosConciliados() > 0 || automatica.QtdLctosCtbGerados() > 0)
            m.AddConfirmacao("Todos lançamentos bancários conciliados.", no);
        return;
    }
    auto geracao = fabrica.GerarLctoContabilAuto(sessao);
    geracao.CodigoEmpresa(extrato.empresa)
        .CodigoContaBancaria(extrato.contaBancaria)
        .DataInicial(extrato.inicio)
        .DataFinal(extrato.fim)
        .GerarComplDescClient(cfg.complDescClient)
        .TipoMovimento(TnTipoMovimento::ExtratoBancario)
        .Executar();
    AvisarSemValorPosImportacao(m, geracao.QtdLinhasSemValor(), no);
    m.AddConfirmacao(
        fmt::format("Quantidade de lançamentos contábeis gerados: {}", geracao.QtdLctosContabeisGerados()),
        no);
}

} // namespace

static const GanchoImportacaoExtrato regPosImportacaoExtrato =
    (RegistrarPosImportacaoExtrato(&ExecutarPosImportacao), GanchoImportacaoExtrato{});

} // namespace vorn
