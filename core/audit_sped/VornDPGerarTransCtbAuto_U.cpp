#include "core/audit_sped/VornDPGerarTransCtbAuto_U.h"

#include "core/audit_sped/GravacaoTransCtb.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/db/Conexao.h"
#include "framework/db/Periodos.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kClasseDPGerarTransCtbAuto = "TVornDPGerarTransCtbAuto";
constexpr const char* kCaptionDPGerarTransCtbAuto = "Gerar Transações Contábeis - Automático";

const fw::DeclaracaoProcesso kDeclDPGerarTransCtbAuto{
    .caption = kCaptionDPGerarTransCtbAuto,
    .itens =
        {
            {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
            fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
            fw::ItemDataConsulta("pDataFinal", "Data Final"),
            {.alias = "pConcChaveOrigem",
             .caption = "Considerar Chave de Origem",
             .hint = "Informe \"Sim\" para considerar a chave de origem e gerar as transações por módulo, ou "
                     "\"Não\" para não considerar",
             .tipo = fw::TipoItemParam::Combo,
             .dicionario = "DICSIMNAO",
             .padrao = "1",
             .requerido = true},
        },
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\150 ECD - SPED Contábil",
               .caption = kCaptionDPGerarTransCtbAuto,
               .ordem = 20}},
};

// One side of an entry (passes 1 and 4) or one entry (passes 2 and 3).
struct LinhaGerarTransCtbAuto {
    std::int64_t chave = 0;
    fw::Data data;
    std::string chaveOrigem;
    // 'D' or 'C' for a side; for an entry, whether it has a debit or a credit account.
    char origem = 0;
    bool temDebito = false;
    bool temCredito = false;
    fw::Decimal valor;
};

fw::Decimal DecimalGerarTransCtbAuto(const fw::Variant& v) {
    return v.IsNull() ? fw::Decimal() : v.AsDecimal();
}

std::string DiferencaGerarTransCtbAuto(const fw::Decimal& debito, const fw::Decimal& credito) {
    return fw::FormatFloat("#,##0.00", (debito - credito).Abs());
}

} // namespace

struct TVornDPGerarTransCtbAuto::Candidatos {
    std::vector<LinhaGerarTransCtbAuto> chaveOrigem; // pass 1: sides by date, origin key, entry
    std::vector<LinhaGerarTransCtbAuto> dobrados;    // pass 2: entries by date, key
    std::vector<LinhaGerarTransCtbAuto> simples;     // pass 3: entries by date, user, key
    std::vector<LinhaGerarTransCtbAuto> zeramento;   // pass 4: sides by date, entry

    std::size_t Total() const {
        return chaveOrigem.size() + dobrados.size() + simples.size() + zeramento.size();
    }
};

// Forms the groups of a sub-period; each balanced group becomes one transaction of the keys not yet given
// one, in the order formed.
class TVornDPGerarTransCtbAuto::Agrupador {
public:
    explicit Agrupador(TVornDPGerarTransCtbAuto& processo) : processo_(processo) {}

    void Incluir(std::int64_t chave) {
        if (std::find(grupo_.begin(), grupo_.end(), chave) == grupo_.end()) grupo_.push_back(chave);
    }
    void Somar(bool debito, const fw::Decimal& valor) {
        (debito ? debito_ : credito_) = (debito ? debito_ : credito_) + valor;
    }
    bool Equilibrado() const { return fw::RoundValor(debito_ - credito_) == fw::Decimal(); }
    bool Vazio() const { return grupo_.empty(); }

    // Closes the group: a number for its new keys when it balances, else the error line.
    void Fechar(const std::string& erro) {
        if (Equilibrado()) {
            std::vector<std::int64_t> novas;
            std::sort(grupo_.begin(), grupo_.end());
            for (const auto chave : grupo_)
                if (atribuidas_.emplace(chave, transacoes_.size()).second) novas.push_back(chave);
            if (!novas.empty()) transacoes_.push_back(std::move(novas));
        } else {
            processo_.Msg(fw::TipoMensagem::Erro,
                          erro + "Existem Diferenças: " + DiferencaGerarTransCtbAuto(debito_, credito_));
        }
        grupo_.clear();
        debito_ = credito_ = fw::Decimal();
    }

    // The groups formed, each a list of keys, in the order their numbers are given.
    const std::vector<std::vector<std::int64_t>>& Transacoes() const { return transacoes_; }

private:
    TVornDPGerarTransCtbAuto& processo_;
    std::vector<std::int64_t> grupo_;
    fw::Decimal debito_;
    fw::Decimal credito_;
    std::map<std::int64_t, std::size_t> atribuidas_;
    std::vector<std::vector<std::int64_t>> transacoes_;
};

TVornDPGerarTransCtbAuto::TVornDPGerarTransCtbAuto(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPGerarTransCtbAuto) {}

void TVornDPGerarTransCtbAuto::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = Param("pCodigoEmpresa").GetAsInteger();
    if (FCodigoEmpresa == 0) throw fw::EnParam("pCodigoEmpresa", "Valor inválido para Codigo da Empresa!");
    FConcChaveOrigem =
        Param("pConcChaveOrigem").GetAsString().empty() || Param("pConcChaveOrigem").GetAsInteger() == 1;
    FDataInicial = Param("pDataInicial").TentarData().value_or(fw::Data());
    if (FDataInicial.IsNull()) throw fw::EnParam("pDataInicial", "Valor inválido para Data Inicial!");
    FDataFinal = Param("pDataFinal").TentarData().value_or(fw::Data());
    if (FDataFinal.IsNull()) throw fw::EnParam("pDataFinal", "Valor inválido para Data Final!");
    FTotalAlterado = 0;
}

TVornDPGerarTransCtbAuto::Candidatos TVornDPGerarTransCtbAuto::CarregarLctos() {
    auto& con = GetSessao().GetConexao();
    const fw::Valores valores{fw::Variant(FCodigoEmpresa), fw::Variant(FDataInicial),
                              fw::Variant(FDataFinal)};
    const std::string base =
        "FROM LCTOCTB L WHERE L.CODIGOEMPRESA = :pCodigoEmpresa AND L.DATALCTOCTB BETWEEN "
        ":pDataInicial AND :pDataFinal AND L.TRANSCTB IS NULL ";
    const std::string semOrigem = FConcChaveOrigem ? "AND L.CHAVEORIGEM IS NULL " : "";
    // A side of each entry, with or without its origin key, of the entries the condition takes.
    const auto lados = [&](const std::string& condicao, bool comChaveOrigem) {
        std::vector<LinhaGerarTransCtbAuto> linhas;
        const auto rs = con.ExecuteQuery("SELECT L.CHAVELCTOCTB, L.DATALCTOCTB, L.CHAVEORIGEM, "
                                         "L.CONTACTBDEB, L.CONTACTBCRED, L.VALORLCTOCTB " +
                                             base + condicao + "ORDER BY L.DATALCTOCTB" +
                                             (comChaveOrigem ? ", L.CHAVEORIGEM" : "") + ", L.CHAVELCTOCTB",
                                         valores);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            LinhaGerarTransCtbAuto l{.chave = rs->Valor(i, 0).AsInt64(),
                                     .data = rs->Valor(i, 1).AsData(),
                                     .chaveOrigem = rs->Valor(i, 2).IsNull() ? std::string()
                                                                             : rs->Valor(i, 2).AsString(),
                                     .valor = DecimalGerarTransCtbAuto(rs->Valor(i, 5))};
            if (!rs->Valor(i, 3).IsNull()) {
                l.origem = 'D';
                linhas.push_back(l);
            }
            if (!rs->Valor(i, 4).IsNull()) {
                l.origem = 'C';
                linhas.push_back(l);
            }
        }
        return linhas;
    };
    Candidatos c;
    c.zeramento = lados("AND L.CODIGOORIGLCTOCTB = 'ZZ' ", false);
    // Any other entry, one without an origin too.
    const std::string foraEncerramento = "AND (L.CODIGOORIGLCTOCTB IS NULL OR L.CODIGOORIGLCTOCTB <> 'ZZ') ";
    if (FConcChaveOrigem) c.chaveOrigem = lados("AND L.CHAVEORIGEM IS NOT NULL " + foraEncerramento, true);
    const auto dobrados =
        con.ExecuteQuery("SELECT L.CHAVELCTOCTB, L.DATALCTOCTB " + base + semOrigem +
                             "AND L.CONTACTBDEB IS NOT NULL AND L.CONTACTBCRED IS NOT NULL " +
                             foraEncerramento + "ORDER BY L.DATALCTOCTB, L.CHAVELCTOCTB",
                         valores);
    for (std::size_t i = 0; i < dobrados->RecordCount(); ++i)
        c.dobrados.push_back(
            {.chave = dobrados->Valor(i, 0).AsInt64(), .data = dobrados->Valor(i, 1).AsData()});
    const auto simples = con.ExecuteQuery(
        "SELECT L.CHAVELCTOCTB, L.DATALCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, L.VALORLCTOCTB " + base +
            semOrigem + foraEncerramento +
            "AND (L.CONTACTBDEB IS NULL OR L.CONTACTBCRED IS NULL) ORDER BY L.DATALCTOCTB, L.CODIGOUSUARIO, "
            "L.CHAVELCTOCTB",
        valores);
    for (std::size_t i = 0; i < simples->RecordCount(); ++i)
        c.simples.push_back({.chave = simples->Valor(i, 0).AsInt64(),
                             .data = simples->Valor(i, 1).AsData(),
                             .temDebito = !simples->Valor(i, 2).IsNull(),
                             .temCredito = !simples->Valor(i, 3).IsNull(),
                             .valor = DecimalGerarTransCtbAuto(simples->Valor(i, 4))});
    return c;
}

void TVornDPGerarTransCtbAuto::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    if (fw::nMessageDlg(
            "Atenção, este processo irá agrupar todos os lançamentos contábeis que não possuem uma "
            "transação definida!\r\nTem certeza que deseja prosseguir?",
            fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "GerarTransCtbAutoConfirma") == 1)
        return;
    // Two runs on one company would both read the same entries without a number and the second would
    // overwrite the first's: the second is refused, naming the run in progress.
    const auto emExecucao = fw::TomarNumeracaoTransacoes(GetSessao(), FCodigoEmpresa);
    auto& con = GetSessao().GetConexao();
    {
        fw::Transacao transacao(con);
        const auto c = CarregarLctos();
        Agrupador agrupador(*this);
        const auto periodos = fw::GerarDataPeriodo(FDataInicial, FDataFinal, 4);
        for (std::size_t p = 0; p < periodos->RecordCount() && c.Total() > 0; ++p) {
            const auto inicio = periodos->Valor(p, 1).AsData();
            const auto fim = periodos->Valor(p, 2).AsData();
            const auto noPeriodo = [&](const LinhaGerarTransCtbAuto& l) {
                return l.data >= inicio && l.data <= fim;
            };
            const auto rotulo = inicio.ToString();
            // 1. The sides of one source record.
            std::vector<const LinhaGerarTransCtbAuto*> linhas;
            for (const auto& l : c.chaveOrigem)
                if (noPeriodo(l)) linhas.push_back(&l);
            for (std::size_t i = 0; i < linhas.size(); ++i) {
                agrupador.Somar(linhas[i]->origem == 'D', linhas[i]->valor);
                agrupador.Incluir(linhas[i]->chave);
                if (i + 1 < linhas.size() && linhas[i + 1]->chaveOrigem == linhas[i]->chaveOrigem) continue;
                agrupador.Fechar("Transação não gerada para Chave Origem: " + linhas[i]->chaveOrigem +
                                 " - Data: " + rotulo + ". ");
            }
            // 2. Each two-sided entry alone.
            for (const auto& l : c.dobrados) {
                if (!noPeriodo(l)) continue;
                agrupador.Incluir(l.chave);
                agrupador.Fechar({});
            }
            // 3. One-sided entries until their running balance is zero.
            const auto erroData = "Transação não gerada para Data: \"" + rotulo + "\". ";
            for (const auto& l : c.simples) {
                if (!noPeriodo(l)) continue;
                if (l.temCredito)
                    agrupador.Somar(false, l.valor);
                else if (l.temDebito)
                    agrupador.Somar(true, l.valor);
                agrupador.Incluir(l.chave);
                if (agrupador.Equilibrado()) agrupador.Fechar(erroData);
            }
            if (!agrupador.Vazio()) agrupador.Fechar(erroData);
            // 4. Every closing entry of the sub-period together.
            for (const auto& l : c.zeramento) {
                if (!noPeriodo(l)) continue;
                agrupador.Somar(l.origem == 'D', l.valor);
                agrupador.Incluir(l.chave);
            }
            if (!agrupador.Vazio()) agrupador.Fechar(erroData);
        }
        const auto& transacoes = agrupador.Transacoes();
        if (!transacoes.empty()) {
            fw::TnControleTransacao controle(con);
            controle.SetCodigoEmpresa(FCodigoEmpresa);
            const auto numeros = controle.PegarProximos(static_cast<std::int64_t>(transacoes.size()));
            std::vector<TransacaoLctoCtb> linhas;
            for (std::size_t t = 0; t < transacoes.size(); ++t)
                for (const auto chave : transacoes[t])
                    linhas.emplace_back(chave, numeros[t]);
            std::sort(linhas.begin(), linhas.end());
            FTotalAlterado = GravarTransacoesLctoCtb(GetSessao(), FCodigoEmpresa, linhas);
        }
        transacao.Confirmar();
    }
    Msg(fw::TipoMensagem::Sucesso, fmt::format("Lançamentos contábeis alterados: {}", FTotalAlterado));
    Msg(fw::TipoMensagem::Aviso, "Processo concluído!");
}

static const fw::RegistrarClasse<TVornDPGerarTransCtbAuto> regDPGerarTransCtbAuto{
    kClasseDPGerarTransCtbAuto, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGerarTransCtbAuto, kClasseDPGerarTransCtbAuto)};

} // namespace vorn
