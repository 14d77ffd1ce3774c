#include "entry_views/consolidation/VornDPListarValorEliminacaoEmpContraparte_U.h"

#include "entry_views/consolidation/VornDPGerarSaldoPlanoConsolidado_U.h"
#include "framework/accounting/PlanoConsolidado.h"
#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::TipoItemParam;

const fw::DeclaracaoProcesso kDeclDPListarValorEliminacaoEmpContraparte{
    .caption = "Listar Valor Eliminação Empresa Contraparte",
    .itens =
        {
            {.alias = "pSequencia",
             .tipo = TipoItemParam::Inteiro,
             .padrao = "0",
             .requerido = true,
             .visivel = false},
            {.alias = "pCompetencia",
             .tipo = TipoItemParam::MesAno,
             .dicionario = "DICDATAMESANO",
             .requerido = true},
            {.alias = "pGrupoEmpresarial",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGORELACAOEMP",
             .requerido = true,
             .visivel = false},
            {.alias = "pAplicarPercentual",
             .caption = "Considerar Percentual de Participação",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .requerido = true},
            {.alias = "pValorEliminacao",
             .tipo = TipoItemParam::Valor,
             .dicionario = "DICVALOR",
             .visivel = false,
             .salvar = false},
            {.alias = "pCriarMensagem", .tipo = TipoItemParam::SimNao, .padrao = "1", .visivel = false},
            // A company: the run's checks refuse one the user may not see.
            {.alias = "pEmpresaContraparte",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGOEMPRESA",
             .visivel = false,
             .salvar = false},
            {.alias = "pContaContraparte", .tipo = TipoItemParam::Inteiro, .visivel = false, .salvar = false},
            {.alias = "pPlanoGrupoEmp",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGOPLANOGRUPOEMP",
             .visivel = false,
             .salvar = false},
        },
    .resultados =
        {{.nome = "nClientDataSet",
          .campos =
              {{.nome = "COMPETENCIA",
                .tipo = fw::TipoCampo::Date,
                .caption = "Competência",
                .formato = "mm/yyyy"},
               {.nome = "EMPRESACONTRAPARTE",
                .tipo = fw::TipoCampo::Smallint,
                .caption = "Empresa Contraparte"},
               {.nome = "NOMEEMPRESA",
                .tipo = fw::TipoCampo::String,
                .tamanho = 200,
                .caption = "Razão Social"},
               {.nome = "CODIGOPLANOGRUPOEMP", .tipo = fw::TipoCampo::Smallint, .caption = "Plano"},
               {.nome = "CONTACONTRAPARTE", .tipo = fw::TipoCampo::Largeint, .caption = "Conta Contraparte"},
               {.nome = "DESCRCONTA", .tipo = fw::TipoCampo::String, .tamanho = 200, .caption = "Descrição"},
               {.nome = "VALORTOTAL",
                .tipo = fw::TipoCampo::FMTBcd,
                .tamanho = 18,
                .escala = 2,
                .caption = "Valor Total",
                .formato = "#,##0.00;(#,##0.00);#,##0.00"},
               // The balance signed by the side it is eliminated on (credit positive): what
               // the card sums.
               {.nome = "VALORELIMINACAO",
                .tipo = fw::TipoCampo::FMTBcd,
                .tamanho = 18,
                .escala = 2,
                .caption = "Valor a Eliminar",
                .formato = "#,##0.00 C;#,##0.00 D"}},
          .cartoes = {{.nome = "WidgetTotalizador",
                       .titulo = "Saldo Empresas Contraparte",
                       .expressao = "VALORELIMINACAO",
                       .formato = "#,##0.00 C;#,##0.00 D"}}}},
    .menus = {{.categoria = "00 Áreas de Trabalho\\02 Grupo de Empresas - Holding",
               .caption = "Valores de Eliminação",
               .ordem = 45,
               .controlaDireito = false}},
};

} // namespace

TVornDPListarValorEliminacaoEmpContraparte::TVornDPListarValorEliminacaoEmpContraparte(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPListarValorEliminacaoEmpContraparte) {}

void TVornDPListarValorEliminacaoEmpContraparte::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto inteiro = [&](const char* alias) { return Param(alias).GetAsInteger(); };
    recParams_ = {.Sequencia = inteiro("pSequencia"),
                  .Competencia = Param("pCompetencia").TentarData().value_or(fw::Data()),
                  .GrupoEmpresarial = inteiro("pGrupoEmpresarial"),
                  .EmpresaContraparte = inteiro("pEmpresaContraparte"),
                  .ContaContraparte = Param("pContaContraparte").GetAsInt64(),
                  .AplicarPercentual = Param("pAplicarPercentual").GetAsString(),
                  .PlanoGrupoEmpresarial = inteiro("pPlanoGrupoEmp")};
}

void TVornDPListarValorEliminacaoEmpContraparte::ExecutarProcesso() {
    const bool criarMensagem = Param("pCriarMensagem").GetAsString() == "1";
    auto& ds = Resultado("nClientDataSet");
    // A failed run leaves no value behind: the caller never reads the previous one as this run's.
    Param("pValorEliminacao").SetValue("");
    try {
        Listar();
    } catch (const std::exception& e) {
        if (ds.EmEdicao()) ds.Cancel();
        Param("pValorEliminacao").SetValue("");
        if (criarMensagem) Msg(fw::TipoMensagem::Erro, e.what());
        throw;
    }
}

void TVornDPListarValorEliminacaoEmpContraparte::Listar() {
    const auto& r = recParams_;
    const auto detalhe =
        fw::ExecutarSQLRO(GetSessao().GetConexao(),
                          "SELECT E.NOMEEMPRESA, PG.DESCRCONTA, PG.CLASSIFCONTA FROM PLANOGRUPOEMPRESACONTAS "
                          "PG JOIN EMPRESA E ON "
                          "E.CODIGOEMPRESA = :pEmpresa WHERE PG.CODIGOPLANOGRUPOEMP = :pPlano AND "
                          "PG.CODIGOCONTAGRUPOEMP = :pConta",
                          {fw::Variant(r.EmpresaContraparte), fw::Variant(r.PlanoGrupoEmpresarial),
                           fw::Variant(static_cast<long long>(r.ContaContraparte))});
    auto& ds = Resultado("nClientDataSet");
    ds.EmptyDataSet();
    if (detalhe->RecordCount() > 0) GerarSaldos();
    TotalLado total;
    for (const auto& l : detalhe->Linhas()) {
        ds.Append();
        ds.FieldByName("COMPETENCIA").SetValue(fw::Variant(r.Competencia.PrimeiroDiaMes()));
        ds.FieldByName("EMPRESACONTRAPARTE").SetValue(fw::Variant(r.EmpresaContraparte));
        ds.FieldByName("NOMEEMPRESA").SetValue(l[0]);
        ds.FieldByName("CONTACONTRAPARTE").SetValue(fw::Variant(static_cast<long long>(r.ContaContraparte)));
        ds.FieldByName("DESCRCONTA").SetValue(l[1]);
        ds.FieldByName("CODIGOPLANOGRUPOEMP").SetValue(fw::Variant(r.PlanoGrupoEmpresarial));
        auto* saldo = SaldoEmpresa(r.EmpresaContraparte);
        if (saldo == nullptr)
            throw fw::ENError(fmt::format("Empresa: {} não faz parte do grupo empresarial. Verifique.",
                                          r.EmpresaContraparte));
        PreencherValor(*saldo, l[2].AsString(), total);
        ds.Post();
    }
    const auto saldoTotal = total.Credito - total.Debito;
    Param("pValorEliminacao").SetValue(saldoTotal.Abs().Rescale(2).ToString());
}

void TVornDPListarValorEliminacaoEmpContraparte::GerarSaldos() {
    const auto& r = recParams_;
    // Freed before the next one is made; its datasets are read until then.
    if (saldos_) fw::DestruirDMDefinitivo(saldos_);
    saldos_ = GerarSaldoPlanoConsolidadoPrivado({{"pGrupoEmpresarial", std::to_string(r.GrupoEmpresarial)},
                                                 {"pDetalharPorEmpresa", "1"},
                                                 {"pDataInicial", r.Competencia.PrimeiroDiaMes().ToString()},
                                                 {"pDataFinal", r.Competencia.UltimoDiaMes().ToString()}});
}

fw::TnClientDataSet* TVornDPListarValorEliminacaoEmpContraparte::SaldoEmpresa(int empresa) const {
    if (!saldos_ || empresa == 0) return nullptr;
    auto& lista = SaldosPlanoConsolidado(*saldos_);
    const auto it = lista.find(empresa);
    return it == lista.end() ? nullptr : it->second.get();
}

// The balance of the counterpart account, weighted when asked, on the side its group's nature gives it.
void TVornDPListarValorEliminacaoEmpContraparte::PreencherValor(fw::TnClientDataSet& saldo,
                                                                const std::string& classif,
                                                                TotalLado& total) {
    const auto& r = recParams_;
    auto& ds = Resultado("nClientDataSet");
    for (saldo.First(); !saldo.Eof(); saldo.Next()) {
        if (saldo.FieldByName("CodigoConta").Value().AsInt64() != r.ContaContraparte) continue;
        auto valor = saldo.FieldByName("SaldoAtual").AsDecimal();
        if (r.AplicarPercentual == "1") {
            const auto percentual = saldo.FieldByName("PercentParticipacao").AsDecimal();
            if (percentual.IsZero())
                throw fw::ENError(
                    fmt::format("Atenção: Informar um percentual de participação na rotina: Grupo "
                                "Empresarial para a empresa {}",
                                r.EmpresaContraparte));
            valor = (valor * percentual).Divide(fw::Decimal(100), 2);
        }
        const bool credora =
            fw::PlanoConsolidado(GetSessao()).NaturezaClassificacao(r.PlanoGrupoEmpresarial, classif) == -1;
        (credora ? total.Credito : total.Debito) += valor;
        ds.FieldByName("VALORTOTAL").SetValue(fw::Variant(valor));
        ds.FieldByName("VALORELIMINACAO").SetValue(fw::Variant(credora ? valor : -valor));
        return;
    }
}

static const fw::RegistrarClasse<TVornDPListarValorEliminacaoEmpContraparte>
    regDPListarValorEliminacaoEmpContraparte{
        "TVornDPListarValorEliminacaoEmpContraparte", "TnDMPowerParam",
        fw::AcoesDoProcesso(kDeclDPListarValorEliminacaoEmpContraparte,
                            "TVornDPListarValorEliminacaoEmpContraparte")};

} // namespace vorn
