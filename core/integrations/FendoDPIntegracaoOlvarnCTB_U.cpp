#include "core/integrations/FendoDPIntegracaoOlvarnCTB_U.h"

#include "core/integrations/EdicaoLctoImportado.h"
#include "core/integrations/LoteIntegracao.h"
#include "core/integrations/ReservaChavesLcto.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/EscritorLctoCtb.h"
#include "entries/managerial_balances/VornDMLctoGer_U.h"
#include "entries/managerial_balances/nDMContabilizaContabil_U.h"
#include "framework/accounting/ContasNovasPlanoEspec.h"
#include "framework/base/Erros.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Dialeto.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/Esquema.h"
#include "framework/db/LeituraEmLotes.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/MergePreparado.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnConfig.h"
#include "framework/siblings/DefinicaoColunas.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <set>

namespace vorn {
namespace {

using fw::Variant;

const fw::DeclaracaoProcesso kDeclDPIntegracaoOlvarnCTB{
    .caption = "Integração Olvarn CTB",
    .itens =
        {{.alias = "pVersaoPlano",
          .caption = "Versão do plano",
          .dicionario = "DICINTEIRO4",
          .requerido = true},
         {.alias = "pDataInicial",
          .caption = "Data Inicial",
          .tipo = fw::TipoItemParam::Data,
          .requerido = true},
         {.alias = "pDataFinal", .caption = "Data Final", .tipo = fw::TipoItemParam::Data, .requerido = true},
         {.alias = "pTipo",
          .caption = "Tipo",
          .tipo = fw::TipoItemParam::CheckList,
          .requerido = true,
          .listaValores = "Histórico=1;Plano de Contas=2;Lançamentos=3;Saldo Inicial=4;Centro de Custos=5;"
                          "Lançamentos Gerenciais=6"},
         {.alias = "pCriarTemp",
          .caption = "Criar tabelas temporárias",
          .tipo = fw::TipoItemParam::Combo,
          .padrao = "1",
          .visivel = false,
          .listaValores = "Sim=1;Não=0;Só gerar=2"}},
    .menus = {{.categoria = "90 Arquivos", .caption = "Integração Olvarn CTB", .ordem = 110}},
};

// Staging keys of the entries a staging import created, kept in CHAVEORIGEM behind this prefix: a typed
// entry with the same document number is never matched.
constexpr const char* kPrefixoOlvarnCTB = "OL";
// The same mark written in SQL, for the joins over a staging key.
constexpr const char* kMarcaSqlOlvarnCTB = "'OL' || CAST(o.CHAVELCTOCTB AS VARCHAR(20))";
constexpr std::size_t kPaginaOlvarnCTB = 5000;
constexpr const char* kPeriodoOlvarnCTB = "o.DATALCTOCTB BETWEEN :pDataInicial AND :pDataFinal";
// The entries' and managerial lines' tables: the catalogue of their columns and the staff's temporary
// copies. The tables themselves are written by the posting engine and the managerial-lines register only.
constexpr const char* kLctoCtbOlvarnCTB = "LCTOCTB";
constexpr const char* kLctoGerOlvarnCTB = "LCTOGER";
// The company chart: its catalogue and the staff's temporary copy; the accounts go through its register.
constexpr const char* kPlanoEspecOlvarnCTB = "PLANOESPEC";
// The staging entry columns the posting takes, in this order; CODIGOEMPRESA and CHAVELCTOCTB are required.
constexpr std::array<const char*, 11> kColunasLctoOlvarnCTB{
    "CODIGOEMPRESA", "CHAVELCTOCTB", "CODIGOESTAB",  "DATALCTOCTB",   "CONTACTBDEB",      "CONTACTBCRED",
    "CODIGOHISTCTB", "COMPLHIST",    "VALORLCTOCTB", "CODIGOLOTECTB", "CODIGOORIGLCTOCTB"};
constexpr std::array<const char*, 7> kColunasLctoGerOlvarnCTB{
    "CODIGOEMPRESA", "CHAVELCTOCTB", "NATURLCTOCTB", "CODIGOCENTROCUSTO",
    "CONTACTB",      "DATALCTOCTB",  "VALORLCTOGER"};

// What the register requires of an account and the staging chart may not hold, as the suite's imports give a
// new account.
void PreencherPadroesContaOlvarnCTB(fw::TnClientDataSet& ds) {
    const auto& tipo = ds.FieldByName("TIPOCONTA");
    const bool sintetica = !tipo.IsNull() && tipo.AsInt64() == 1;
    auto& natureza = ds.FieldByName("NATURSALDO");
    const int naturSaldo = !natureza.IsNull() && natureza.AsInt64() < 0 ? -1 : 1;
    if (natureza.IsNull()) natureza.SetValue(Variant(naturSaldo));
    fw::CompletarContaImportada(ds, sintetica, naturSaldo);
}

std::string NomeLinhaOlvarnCTB(int empresa, std::int64_t chaveOrigem) {
    return fmt::format("Lançamento de origem {} da empresa {}", chaveOrigem, empresa);
}

bool TemColunaOlvarnCTB(const std::vector<std::string>& colunas, std::string_view nome) {
    return std::find(colunas.begin(), colunas.end(), fw::MaiusculaASCII(nome)) != colunas.end();
}

// A required column the staging table lacks: its default, now for a date, else 1.
Variant ValorFaltanteOlvarnCTB(const fw::ColunaDef& c) {
    if (c.padrao) {
        const auto& p = *c.padrao;
        if (p.size() >= 2 && p.front() == '\'') return Variant(p.substr(1, p.size() - 2));
        if (fw::InteiroOuZero(p) != 0 || p == "0") return Variant(fw::InteiroOuZero(p));
    }
    if (c.tipo == fw::TipoColuna::Date) return Variant(fw::Data::Hoje());
    if (c.tipo == fw::TipoColuna::DateTime) return Variant(fw::DataHora::Agora());
    if (c.tipo == fw::TipoColuna::Texto || c.tipo == fw::TipoColuna::Memo) return Variant("1");
    return Variant(1);
}

// The page's bulk writes, one per company, undone in the reverse order they opened (nested savepoints).
struct ReservasPaginaOlvarnCTB {
    std::vector<std::pair<int, std::unique_ptr<ReservaChavesLcto>>> reservas;
    ReservasPaginaOlvarnCTB() = default;
    ReservasPaginaOlvarnCTB(const ReservasPaginaOlvarnCTB&) = delete;
    ReservasPaginaOlvarnCTB& operator=(const ReservasPaginaOlvarnCTB&) = delete;
    ~ReservasPaginaOlvarnCTB() {
        while (!reservas.empty())
            reservas.pop_back();
    }
};

// Binds the names the read's text holds (a step's condition uses some of them, or none).
void BindParametrosOlvarnCTB(fw::Comando& cmd, const std::vector<std::pair<std::string, Variant>>& valores) {
    for (const auto& valor : valores) {
        const auto nome = fw::MaiusculaASCII(valor.first);
        const auto& nomes = cmd.NomesParametros();
        if (std::any_of(nomes.begin(), nomes.end(),
                        [&](const auto& n) { return fw::MaiusculaASCII(n) == nome; }))
            cmd.Bind(nome, valor.second);
    }
}

} // namespace

// How a page's read rows become the target's values: per target column a constant or the next read column;
// the company is the read column `colunaEmpresa` (entries only).
struct TFendoDPIntegracaoOlvarnCTB::PaginaOlvarnCTB {
    const std::vector<std::string>& campos;
    const std::vector<std::optional<Variant>>& fixos;
    std::size_t colunaEmpresa = 0;
};

struct TFendoDPIntegracaoOlvarnCTB::PassoOlvarn {
    char digito = '1';
    std::string texto;
    std::string origem;
    std::string destino;
    std::string condicao;
    // Target columns set to a constant whatever the staging table holds.
    std::map<std::string, Variant> constantes;
    bool lcto = false;
    bool lctoGer = false;
};

TFendoDPIntegracaoOlvarnCTB::TFendoDPIntegracaoOlvarnCTB(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPIntegracaoOlvarnCTB) {}

std::vector<fw::TabelaDef> TFendoDPIntegracaoOlvarnCTB::TabelasStaging() {
    using fw::TipoColuna;
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Texto;
    const auto inteiro = [](const char* nome) { return ColunaTabela(nome, TipoColuna::Integer); };
    const auto grande = [](const char* nome) { return ColunaTabela(nome, TipoColuna::Bigint); };
    const auto valor = [](const char* nome) { return ColunaTabela(nome, TipoColuna::Decimal, 18, 2); };
    const auto data = [](const char* nome) { return ColunaTabela(nome, TipoColuna::Date); };
    return {
        {.nome = "RES_CON_SPED_HISTPADRAO",
         .colunas = {inteiro("CODIGOHISTCTB"), Texto("DESCRHISTCTB", 100)}},
        {.nome = "RES_CON_SPED_PLANOCONTAS",
         .colunas = {inteiro("VERSAO_PLAN_CTA"), inteiro("CODIGOEMPRESA"), grande("CONTACTB"),
                     inteiro("TIPOCONTA"), Texto("CLASSIFCONTA", 30), Texto("DESCRCONTA", 50),
                     inteiro("NATURSALDO"), inteiro("NATURIMOB"), valor("TAXAENCARGO"),
                     valor("LIMITEENCARGO"), inteiro("CODIGOPLANOREFER"), grande("CODIGOCONTA"),
                     Texto("CODIDENTGRUPO", 2), grande("CONTACTBSUB")}},
        {.nome = "RES_CON_SPED_LANCAMENTOS",
         .colunas = {inteiro("CODIGOEMPRESA"), grande("CHAVELCTOCTB"), inteiro("CODIGOESTAB"),
                     data("DATALCTOCTB"), grande("CONTACTBDEB"), grande("CONTACTBCRED"),
                     inteiro("CODIGOHISTCTB"), Texto("COMPLHIST", 250), valor("VALORLCTOCTB")}},
        {.nome = "RES_CON_SPED_SALDOFINAL",
         .colunas = {inteiro("CODIGOEMPRESA"), inteiro("CODIGOESTAB"), inteiro("CODIGOMOEDA"),
                     grande("CONTACTB"), data("DATASALDO"), inteiro("NATUREZASALDO"), valor("VALORSALDO")}},
        {.nome = "RES_CON_SPED_CENTROCUSTO",
         .colunas = {inteiro("CODIGOEMPRESA"), grande("CODIGOCENTROCUSTO"), inteiro("TIPOCENTROCUSTO"),
                     Texto("CLASSIFCENTROCUSTO", 30), Texto("DESCRCENTROCUSTO", 60)}},
        {.nome = "RES_CON_SPED_LANCTCENCUS",
         .colunas = {inteiro("CODIGOEMPRESA"), grande("CHAVELCTOCTB"), inteiro("NATURLCTOCTB"),
                     grande("CODIGOCENTROCUSTO"), grande("CONTACTB"), data("DATALCTOCTB"),
                     valor("VALORLCTOGER")}},
    };
}

void TFendoDPIntegracaoOlvarnCTB::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto versao = fw::Trim(Param("pVersaoPlano").GetAsString());
    if (versao.empty() || fw::LimparStrToInteger(versao) != versao || versao.size() > 9)
        throw fw::EnParam("pVersaoPlano", "Informe a versão do plano.");
    FVersaoPlano = std::stoi(versao);
    const auto inicial = fw::Data::TryParse(Param("pDataInicial").GetAsString());
    if (!inicial) throw fw::EnParam("pDataInicial", "Data inicial inválida.");
    const auto final = fw::Data::TryParse(Param("pDataFinal").GetAsString());
    if (!final || *final < *inicial) throw fw::EnParam("pDataFinal", "Data final inválida.");
    FDataInicial = *inicial;
    FDataFinal = *final;
    FTipo = Param("pTipo").GetAsString();
    FCriarTemp =
        fw::TnConfig().EhUsoInterno() ? fw::InteiroOuZero(fw::Trim(Param("pCriarTemp").GetAsString())) : 0;
}

void TFendoDPIntegracaoOlvarnCTB::ExecutarProcesso() {
    FCount = 0;
    FMerge.clear();
    lctosImportados_.clear();
    temporarias_.clear();
    planoEspec_.reset();
    auto& con = GetSessao().GetConexao();
    std::string msg;
    try {
        fw::Transacao transacao(con);
        ExecutarPassos();
        transacao.Confirmar();
        msg = "Concluído";
    } catch (const fw::EnOperacaoCancelada&) {
        throw;
    } catch (const std::exception& e) {
        msg = "Nada foi feito.\n\n" + TraduzirErro(e);
        if (fw::TnConfig().EhUsoInterno() && !FMerge.empty()) msg += "\n\n" + FMerge.back();
        MsgTree(fw::TipoMensagem::Erro, msg);
        return;
    }
    if (FCount > 0) msg += fmt::format("\nLinha alteradas: {}", FCount);
    // A run that found nothing to move does not pass for a success.
    if (FCount == 0 && FCriarTemp != 2)
        MsgTree(fw::TipoMensagem::Aviso,
                msg + "\nNenhum registro encontrado nas tabelas de origem para a seleção "
                      "informada.");
    else
        MsgTree(fw::TipoMensagem::Sucesso, msg);
    if (FCriarTemp == 2)
        for (const auto& texto : FMerge)
            MsgTree(fw::TipoMensagem::Informacao, texto);
}

void TFendoDPIntegracaoOlvarnCTB::ExecutarPassos() {
    const bool comSaldo = FTipo.find('4') != std::string::npos;
    const auto movimentado = [&](const char* lado) {
        return fmt::format(" OR EXISTS (SELECT 1 FROM RES_CON_SPED_LANCAMENTOS l WHERE l.DATALCTOCTB BETWEEN "
                           ":pDataInicial AND :pDataFinal AND l.CODIGOEMPRESA = o.CODIGOEMPRESA AND l.{} = "
                           "o.CONTACTB)",
                           lado);
    };
    const auto plano = [&](const std::string& extra) {
        return "o.VERSAO_PLAN_CTA = :pVersao" + extra + " AND (o.TIPOCONTA = 1" + movimentado("CONTACTBDEB") +
               movimentado("CONTACTBCRED") +
               (comSaldo ? " OR EXISTS (SELECT 1 FROM RES_CON_SPED_SALDOFINAL l WHERE l.VALORSALDO > 0 AND "
                           "l.DATASALDO BETWEEN :pDataInicial AND :pDataFinal AND l.CODIGOEMPRESA = "
                           "o.CODIGOEMPRESA AND l.CONTACTB = o.CONTACTB))"
                         : ")");
    };
    const std::map<std::string, Variant> encargos{
        {"NATURIMOB", Variant(1)}, {"TAXAENCARGO", Variant(0)}, {"LIMITEENCARGO", Variant(0)}};
    const std::vector<PassoOlvarn> passos{
        {.digito = '1',
         .texto = "Atualizando Históricos (Pode demorar alguns minutos, aguarde...)",
         .origem = "RES_CON_SPED_HISTPADRAO",
         .destino = "HISTORICOCTB"},
        {.digito = '2',
         .texto = "Atualizando Plano de Contas (Pode demorar alguns minutos, aguarde...)",
         .origem = "RES_CON_SPED_PLANOCONTAS",
         .destino = kPlanoEspecOlvarnCTB,
         .condicao = plano(""),
         .constantes = encargos},
        {.digito = '2',
         .texto = "Atualizando Relação do Plano de Contas (Pode demorar alguns minutos, aguarde...)",
         .origem = "RES_CON_SPED_PLANOCONTAS",
         .destino = "PLANOESPECPLANOREFER",
         .condicao = plano(" AND o.CODIGOCONTA IS NOT NULL"),
         .constantes = encargos},
        {.digito = '2',
         .texto = "Atualizando Subcontas Correlatas (Pode demorar alguns minutos, aguarde...)",
         .origem = "RES_CON_SPED_PLANOCONTAS",
         .destino = "PLANOESPECSUBCONTA",
         .condicao = plano(" AND o.CODIDENTGRUPO IS NOT NULL AND o.CONTACTBSUB IS NOT NULL")},
        {.digito = '3',
         .texto = "Lançamentos (Pode demorar alguns minutos, aguarde...)",
         .origem = "RES_CON_SPED_LANCAMENTOS",
         .destino = kLctoCtbOlvarnCTB,
         .condicao = kPeriodoOlvarnCTB,
         .lcto = true},
        {.digito = '4',
         .texto = "Atualizando Saldo Inicial (Pode demorar alguns minutos, aguarde...)",
         .origem = "RES_CON_SPED_SALDOFINAL",
         .destino = "IMPLSALDOCTB",
         .condicao = "o.VALORSALDO > 0 AND o.DATASALDO BETWEEN :pDataInicial AND :pDataFinal"},
        {.digito = '5',
         .texto = "Atualizando Centro de Custos (Pode demorar alguns minutos, aguarde...)",
         .origem = "RES_CON_SPED_CENTROCUSTO",
         .destino = "CENTROCUSTO",
         .condicao =
             "(o.TIPOCENTROCUSTO = 1 OR EXISTS (SELECT 1 FROM RES_CON_SPED_LANCTCENCUS LC WHERE "
             "LC.DATALCTOCTB BETWEEN :pDataInicial AND :pDataFinal AND LC.CODIGOEMPRESA = o.CODIGOEMPRESA "
             "AND LC.CODIGOCENTROCUSTO = o.CODIGOCENTROCUSTO))"},
        {.digito = '6',
         .texto = "Atualizando Lançamentos Gerenciais (Pode demorar alguns minutos, aguarde...)",
         .origem = "RES_CON_SPED_LANCTCENCUS",
         .destino = kLctoGerOlvarnCTB,
         .condicao = kPeriodoOlvarnCTB,
         .lctoGer = true},
    };
    ExigirEmpresasStaging(passos);
    for (const auto& passo : passos) {
        if (FTipo.find(passo.digito) == std::string::npos) continue;
        VerificarCancelamento();
        Progresso().Texto(passo.texto);
        Executar(passo);
    }
}

void TFendoDPIntegracaoOlvarnCTB::ExigirEmpresasStaging(const std::vector<PassoOlvarn>& passos) {
    // The companies come from the staging rows, not from the panel: each one must be the user's.
    auto& sessao = GetSessao();
    if (!sessao.EmpresasLimitadas()) return;
    std::set<std::string> tabelas;
    for (const auto& passo : passos)
        if (FTipo.find(passo.digito) != std::string::npos &&
            TemColunaOlvarnCTB(fw::ColunasNoBanco(sessao.GetConexao(), passo.origem), "CODIGOEMPRESA"))
            tabelas.insert(passo.origem);
    for (const auto& tabela : tabelas) {
        const auto rs = sessao.GetConexao().ExecuteQuery(
            fmt::format("SELECT DISTINCT CODIGOEMPRESA FROM {} WHERE CODIGOEMPRESA IS NOT NULL", tabela));
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            sessao.ExigirEmpresa(rs->Valor(i, 0).AsInt64());
    }
}

std::string TFendoDPIntegracaoOlvarnCTB::Destino(const std::string& tabela) {
    if (FCriarTemp != 1) return tabela;
    if (!temporarias_.contains(tabela)) CriarTemporaria(tabela);
    return "TMP" + tabela;
}

std::string TFendoDPIntegracaoOlvarnCTB::JaGravada(const std::string& tabela) const {
    return temporarias_.contains(tabela) ? "TMP" + tabela : tabela;
}

void TFendoDPIntegracaoOlvarnCTB::CriarTemporaria(const std::string& tabela) {
    auto& con = GetSessao().GetConexao();
    const auto* def = fw::RegistroEsquema::Instancia().Achar(tabela);
    if (!def) throw fw::ENError(fmt::format("Tabela de destino {} não encontrada.", tabela));
    // Session-local and created afresh by each run: gone with the connection.
    // Qualified: never a table of the database that happens to have the name.
    con.ExecuteDirect(fmt::format("DROP TABLE IF EXISTS {}.TMP{}",
                                  con.GetDialeto() == fw::Dialeto::PostgreSQL ? "pg_temp" : "temp", tabela));
    con.ExecuteDirect(fmt::format("CREATE TEMPORARY TABLE TMP{0} AS SELECT * FROM {0} WHERE 1 = 0", tabela));
    std::string chave;
    for (const auto& c : def->chavePrimaria)
        chave += (chave.empty() ? "" : ", ") + c;
    con.ExecuteDirect(fmt::format("CREATE UNIQUE INDEX PK_TMP{0} ON TMP{0} ({1})", tabela, chave));
    temporarias_.insert(tabela);
}

std::int64_t TFendoDPIntegracaoOlvarnCTB::ChaveLctoExistente(int empresa, std::int64_t chaveOrigem) {
    auto it = lctosImportados_.find(empresa);
    if (it == lctosImportados_.end()) {
        std::vector<std::pair<std::int64_t, std::int64_t>> chaves;
        const auto rs = GetSessao().GetConexao().ExecuteQuery(
            fmt::format(
                "SELECT CHAVEORIGEM, CHAVELCTOCTB FROM {} WHERE CODIGOEMPRESA = :pEmpresa AND CHAVEORIGEM "
                "LIKE :pPrefixo",
                Destino("LCTOCTB")),
            {Variant(empresa), Variant(std::string(kPrefixoOlvarnCTB) + "%")});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            const auto texto = rs->Valor(i, 0).AsString().substr(2);
            if (!texto.empty() && fw::LimparStrToInteger(texto) == texto && texto.size() < 19)
                chaves.emplace_back(std::stoll(texto), rs->Valor(i, 1).AsInt64());
        }
        std::sort(chaves.begin(), chaves.end());
        it = lctosImportados_.emplace(empresa, std::move(chaves)).first;
    }
    const auto& v = it->second;
    const auto p = std::lower_bound(v.begin(), v.end(), std::make_pair(chaveOrigem, std::int64_t{0}),
                                    [](const auto& a, const auto& b) { return a.first < b.first; });
    return p != v.end() && p->first == chaveOrigem ? p->second : 0;
}

void TFendoDPIntegracaoOlvarnCTB::ConferirFaltantes(const PassoOlvarn& passo) {
    auto& con = GetSessao().GetConexao();
    const std::vector<Variant> valores{Variant(FDataInicial), Variant(FDataFinal)};
    const auto plano = JaGravada(kPlanoEspecOlvarnCTB);
    std::vector<std::pair<std::string, std::string>> consultas;
    const auto contasDe = [&](const std::string& tabela, const std::string& coluna, const std::string& cond) {
        return fmt::format(
            "SELECT DISTINCT o.CODIGOEMPRESA, o.{1} FROM {0} o WHERE {2} AND o.{1} IS NOT NULL AND "
            "NOT EXISTS (SELECT 1 FROM {3} p WHERE p.CODIGOEMPRESA = o.CODIGOEMPRESA AND p.CONTACTB "
            "= o.{1})",
            tabela, coluna, cond, plano);
    };
    if (passo.lcto) {
        consultas.emplace_back("Faltam as sequintes contas:",
                               contasDe(passo.origem, "CONTACTBDEB", kPeriodoOlvarnCTB) + " UNION " +
                                   contasDe(passo.origem, "CONTACTBCRED", kPeriodoOlvarnCTB) +
                                   " ORDER BY 1, 2");
        consultas.emplace_back(
            "Faltam os sequintes históricos:",
            fmt::format("SELECT DISTINCT 0, o.CODIGOHISTCTB FROM {} o WHERE {} AND "
                        "o.CODIGOHISTCTB IS NOT NULL AND NOT EXISTS (SELECT 1 FROM {} h WHERE "
                        "h.CODIGOHISTCTB = o.CODIGOHISTCTB) ORDER BY 2",
                        passo.origem, kPeriodoOlvarnCTB, JaGravada("HISTORICOCTB")));
    } else if (passo.destino == "IMPLSALDOCTB") {
        consultas.emplace_back("Faltam os sequintes contas para a implantação de saldo:",
                               contasDe(passo.origem, "CONTACTB", passo.condicao) + " ORDER BY 1, 2");
    } else if (passo.lctoGer) {
        consultas.emplace_back("Faltam as sequintes contas:",
                               contasDe(passo.origem, "CONTACTB", kPeriodoOlvarnCTB) + " ORDER BY 1, 2");
        consultas.emplace_back(
            "Faltam os sequintes centro de custos:",
            fmt::format(
                "SELECT DISTINCT o.CODIGOEMPRESA, o.CODIGOCENTROCUSTO FROM {} o WHERE {} AND NOT EXISTS "
                "(SELECT 1 FROM {} c WHERE c.CODIGOEMPRESA = o.CODIGOEMPRESA AND c.CODIGOCENTROCUSTO = "
                "o.CODIGOCENTROCUSTO) ORDER BY 1, 2",
                passo.origem, kPeriodoOlvarnCTB, JaGravada("CENTROCUSTO")));
        consultas.emplace_back(
            "Faltam os sequintes lançamentos contábeis:",
            fmt::format("SELECT DISTINCT o.CODIGOEMPRESA, o.CHAVELCTOCTB FROM {} o WHERE {} AND NOT EXISTS "
                        "(SELECT 1 FROM {} L WHERE L.CODIGOEMPRESA = o.CODIGOEMPRESA AND L.CHAVEORIGEM = {}) "
                        "ORDER BY 1, 2",
                        passo.origem, kPeriodoOlvarnCTB, JaGravada("LCTOCTB"), kMarcaSqlOlvarnCTB));
    }
    std::string faltas;
    for (const auto& [titulo, sql] : consultas) {
        const auto rs = con.ExecuteQuery(sql, valores);
        std::map<int, std::string> porEmpresa;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            auto& lista = porEmpresa[rs->Valor(i, 0).IsNull() ? 0 : rs->Valor(i, 0).AsInt()];
            lista += (lista.empty() ? "" : ", ") + rs->Valor(i, 1).AsString();
        }
        for (const auto& [empresa, lista] : porEmpresa)
            faltas += (faltas.empty() ? "" : "\n\n") +
                      (empresa == 0 ? titulo : fmt::format("Empresa {} - {}", empresa, titulo)) + " " + lista;
    }
    if (!faltas.empty()) throw fw::ENError(faltas);
}

void TFendoDPIntegracaoOlvarnCTB::Executar(const PassoOlvarn& passo) {
    auto& con = GetSessao().GetConexao();
    const auto colunasOrigem = fw::ColunasNoBanco(con, passo.origem);
    if (colunasOrigem.empty())
        throw fw::ENError(fmt::format("Tabela de origem {} não encontrada.", passo.origem));
    const auto* def = fw::RegistroEsquema::Instancia().Achar(passo.destino);
    if (!def) throw fw::ENError(fmt::format("Tabela de destino {} não encontrada.", passo.destino));
    const auto destino = Destino(passo.destino);
    // A temporary copy has its table's columns.
    const auto colunasDestino = fw::ColunasNoBanco(con, passo.destino);
    // What each target column takes: a staging column (by name), a constant, or, for a required column the
    // staging table lacks, a value of its type.
    std::vector<std::string> campos, selecao, ordem;
    std::vector<std::optional<Variant>> fixos;
    for (const auto& c : def->colunas) {
        if (!TemColunaOlvarnCTB(colunasDestino, c.nome)) continue;
        const auto nome = fw::MaiusculaASCII(c.nome);
        if (passo.lcto && (nome == "CHAVELCTOCTB" || nome == "NUMERODCTO" || nome == "CHAVEORIGEM")) continue;
        std::optional<Variant> fixo;
        std::string expr;
        if (passo.lctoGer && nome == "CHAVELCTOCTB") {
            expr = "L.CHAVELCTOCTB";
        } else if (const auto k = passo.constantes.find(nome); k != passo.constantes.end()) {
            fixo = k->second;
        } else if (TemColunaOlvarnCTB(colunasOrigem, nome)) {
            expr = "o." + nome;
        } else if (passo.lcto && nome == "TIPOLANCAMENTO") {
            // Entries without a type count in no balance.
            fixo = Variant("LN");
        } else if (c.notNull) {
            fixo = ValorFaltanteOlvarnCTB(c);
        } else {
            continue;
        }
        campos.push_back(nome);
        fixos.push_back(fixo);
        if (!fixo) selecao.push_back(expr);
    }
    if (passo.lcto) {
        for (const auto* c : {"CODIGOEMPRESA", "CHAVELCTOCTB"})
            if (!TemColunaOlvarnCTB(colunasOrigem, c))
                throw fw::ENError(fmt::format("Tabela de origem {} sem o campo {}.", passo.origem, c));
        campos.insert(campos.end(), {"CHAVELCTOCTB", "NUMERODCTO", "CHAVEORIGEM"});
        selecao.push_back("o.CHAVELCTOCTB");
    }
    // The page order: the staging columns of the target's key.
    for (const auto& k : def->chavePrimaria) {
        const auto nome = fw::MaiusculaASCII(k);
        if ((passo.lcto || passo.lctoGer) && nome == "CHAVELCTOCTB")
            ordem.push_back("o.CHAVELCTOCTB");
        else if (TemColunaOlvarnCTB(colunasOrigem, nome))
            ordem.push_back("o." + nome);
    }
    // Titles before the accounts under them, as the chart's register requires.
    if (passo.destino == kPlanoEspecOlvarnCTB && FCriarTemp != 1 &&
        TemColunaOlvarnCTB(colunasOrigem, "CLASSIFCONTA"))
        ordem.insert(ordem.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(1, ordem.size())),
                     "o.CLASSIFCONTA");
    if (ordem.empty() ||
        (passo.lcto && std::find(ordem.begin(), ordem.end(), "o.CHAVELCTOCTB") == ordem.end()))
        ordem.push_back("o.CHAVELCTOCTB");
    // Names come from the catalogue; anything but a plain identifier is refused, never written into SQL.
    for (const auto& nome : campos)
        if (!fw::EhIdentificadorSQL(nome))
            throw fw::ENError(
                fmt::format("Campo inválido na tabela {}: {}", destino, fw::TrechoParaMensagem(nome)));
    std::string juncao;
    if (passo.lctoGer)
        juncao = fmt::format(" JOIN {} L ON o.CODIGOEMPRESA = L.CODIGOEMPRESA AND L.CHAVEORIGEM = {}",
                             JaGravada("LCTOCTB"), kMarcaSqlOlvarnCTB);
    std::string lista, ordemTexto;
    for (std::size_t i = 0; i < selecao.size(); ++i)
        lista += (i ? ", " : "") + selecao[i];
    for (std::size_t i = 0; i < ordem.size(); ++i) {
        lista += fmt::format(", {} AS VORN_K{}", ordem[i], i);
        ordemTexto += (i ? ", " : "") + ordem[i];
    }
    const auto base = fmt::format("SELECT {} FROM {} o{} WHERE {}", lista, passo.origem, juncao,
                                  passo.condicao.empty() ? "1 = 1" : passo.condicao);
    FMerge.push_back(fmt::format("{}\n-> {} ({})", base, destino, fmt::join(def->chavePrimaria, ";")));
    if (FCriarTemp == 2) return;
    if (passo.lcto || passo.lctoGer || passo.destino == "IMPLSALDOCTB") ConferirFaltantes(passo);
    // Entries and their managerial lines pass their rules; only the staff's temporary copies are merged.
    if (FCriarTemp != 1 && passo.lcto) return LancarPasso(passo);
    if (FCriarTemp != 1 && passo.lctoGer) return LancarGerenciais(passo);
    std::vector<std::string> chaves(def->chavePrimaria.begin(), def->chavePrimaria.end());
    // An entry that already holds the staging values is left as it is: rewriting it would take it out of
    // the stored balances and add it back, row after row on the same balance rows.
    fw::MergePreparado merge(con, destino, chaves, campos,
                             passo.lcto ? fw::RegravarIguais::Nao : fw::RegravarIguais::Sim);
    // One read in the key's order beside the writes (one sort at most, memory flat however large the
    // staging table), taken a page at a time: a page's new entries draw their keys in one block per company.
    auto leitura =
        fw::PrepararLeituraEmLotes(con, fmt::format("{} ORDER BY {}", base, ordemTexto), kPaginaOlvarnCTB);
    BindParametrosOlvarnCTB(*leitura, {{"pDataInicial", Variant(FDataInicial)},
                                       {"pDataFinal", Variant(FDataFinal)},
                                       {"pVersao", Variant(FVersaoPlano)}});
    const PaginaOlvarnCTB formato{.campos = campos, .fixos = fixos, .colunaEmpresa = selecao.size()};
    std::vector<std::vector<Variant>> linhas;
    leitura->Abrir();
    for (bool fim = false; !fim;) {
        VerificarCancelamento();
        linhas.clear();
        while (linhas.size() < kPaginaOlvarnCTB && leitura->Proximo()) {
            auto& linha = linhas.emplace_back();
            linha.reserve(leitura->QtdColunas());
            for (std::size_t c = 0; c < leitura->QtdColunas(); ++c)
                linha.push_back(leitura->Valor(c));
        }
        fim = linhas.size() < kPaginaOlvarnCTB;
        if (!linhas.empty()) GravarPagina(passo, formato, linhas, merge);
    }
    leitura->Fechar();
}

void TFendoDPIntegracaoOlvarnCTB::GravarPagina(const PassoOlvarn& passo, const PaginaOlvarnCTB& formato,
                                               const std::vector<std::vector<Variant>>& linhas,
                                               fw::MergePreparado& merge) {
    auto& con = GetSessao().GetConexao();
    // Entries: the staging key is the last selected column, the company the first of the order.
    const auto empresaDe = [&](const std::vector<Variant>& l) { return l[formato.colunaEmpresa].AsInt(); };
    const auto origemDe = [&](const std::vector<Variant>& l) {
        return l[formato.colunaEmpresa - 1].AsInt64();
    };
    std::vector<std::int64_t> existentes(linhas.size(), 0);
    ReservasPaginaOlvarnCTB pagina;
    auto& reservas = pagina.reservas;
    if (passo.lcto) {
        std::map<int, std::int64_t> novos;
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            existentes[i] = ChaveLctoExistente(empresaDe(linhas[i]), origemDe(linhas[i]));
            if (existentes[i] == 0) ++novos[empresaDe(linhas[i])];
        }
        for (const auto& [empresa, n] : novos)
            reservas.emplace_back(empresa, std::make_unique<ReservaChavesLcto>(con, empresa, n));
    }
    const std::size_t copiados = formato.campos.size() - (passo.lcto ? 3 : 0);
    std::vector<Variant> valores;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const auto& l = linhas[i];
        valores.clear();
        std::size_t col = 0;
        for (std::size_t c = 0; c < copiados; ++c)
            valores.push_back(formato.fixos[c] ? *formato.fixos[c] : l[col++]);
        if (passo.lcto) {
            const int empresa = empresaDe(l);
            const auto chaveOrigem = origemDe(l);
            auto chave = existentes[i];
            if (chave == 0)
                chave = std::find_if(reservas.begin(), reservas.end(), [&](const auto& r) {
                            return r.first == empresa;
                        })->second->Proxima();
            valores.push_back(Variant(chave));
            valores.push_back(Variant(std::to_string(chaveOrigem)));
            valores.push_back(Variant(kPrefixoOlvarnCTB + std::to_string(chaveOrigem)));
        }
        const auto gravadas = passo.destino == kPlanoEspecOlvarnCTB && FCriarTemp != 1
                                  ? GravarConta(formato.campos, valores)
                                  : merge.Executar(valores);
        // An entry left as it was still counts as a line the import went through.
        FCount += passo.lcto ? 1 : gravadas;
    }
    // The bulk writes close in the reverse order they opened (nested savepoints).
    for (auto r = reservas.rbegin(); r != reservas.rend(); ++r)
        r->second->Concluir();
}

std::int64_t TFendoDPIntegracaoOlvarnCTB::GravarConta(const std::vector<std::string>& campos,
                                                      const std::vector<Variant>& valores) {
    const auto valorDe = [&](std::string_view campo) {
        const auto it = std::find(campos.begin(), campos.end(), campo);
        return it == campos.end() ? Variant() : valores[static_cast<std::size_t>(it - campos.begin())];
    };
    const auto empresa = valorDe("CODIGOEMPRESA");
    const auto conta = valorDe("CONTACTB");
    if (!planoEspec_) {
        planoEspec_ = fw::CriarDMNovo("TVornDMPlanoEspec");
        auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*planoEspec_);
        dm.SetPodeConfigurarVisual(false);
        dm.SetImportacao(true);
        dm.SetVerificaSelecaoManual("");
    }
    auto& plano = dynamic_cast<fw::TnDMClientDataSet&>(*planoEspec_);
    auto& ds = plano.CDS();
    const integracao::EscopoEmpresaIntegracao escopo(GetSessao(), empresa.IsNull() ? 0 : empresa.AsInt());
    try {
        plano.FetchRegistros("CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta", {}, {empresa, conta});
        const bool nova = ds.IsEmpty();
        std::vector<std::pair<fw::TnField*, Variant>> mudar;
        for (std::size_t i = 0; i < campos.size(); ++i)
            if (auto* f = ds.FindField(campos[i]); f && !f->ReadOnly()) {
                const auto& v = valores[i];
                const bool igual =
                    !nova &&
                    ((f->IsNull() && v.IsNull()) ||
                     (!f->IsNull() && !v.IsNull() &&
                      (v.IsNumero() ? f->AsDecimal() == v.AsDecimal() : f->AsString() == v.AsString())));
                if (!igual) mudar.emplace_back(f, v);
            }
        if (mudar.empty()) return 0;
        if (nova)
            ds.Append();
        else
            ds.Edit();
        for (auto& [f, v] : mudar)
            f->SetValue(v);
        if (nova) PreencherPadroesContaOlvarnCTB(ds);
        ds.Post();
        plano.Salvar();
        plano.EsvaziarSalvos();
    } catch (const fw::EnOperacaoCancelada&) {
        throw;
    } catch (const std::exception& e) {
        // A refused account leaves nothing pending: the run stops and keeps nothing.
        planoEspec_.reset();
        throw fw::ENError(fmt::format("Conta de origem {} da empresa {}: {}",
                                      conta.IsNull() ? "" : conta.AsString(),
                                      empresa.IsNull() ? "" : empresa.AsString(), e.what()));
    }
    return 1;
}

void TFendoDPIntegracaoOlvarnCTB::LancarPasso(const PassoOlvarn& passo) {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    const auto colunas = fw::ColunasNoBanco(con, passo.origem);
    std::vector<std::string> lista;
    std::map<std::string, std::size_t> indice;
    for (const auto* c : kColunasLctoOlvarnCTB)
        if (TemColunaOlvarnCTB(colunas, c)) {
            indice[c] = lista.size();
            lista.push_back(std::string("o.") + c);
        }
    auto leitura = fw::PrepararLeituraEmLotes(
        con,
        fmt::format("SELECT {} FROM {} o WHERE {} ORDER BY o.CODIGOEMPRESA, o.CHAVELCTOCTB",
                    fmt::join(lista, ", "), passo.origem, passo.condicao),
        kPaginaOlvarnCTB);
    BindParametrosOlvarnCTB(*leitura,
                            {{"pDataInicial", Variant(FDataInicial)}, {"pDataFinal", Variant(FDataFinal)}});
    const auto valor = [&](const char* coluna) {
        const auto it = indice.find(coluna);
        return it == indice.end() ? Variant() : leitura->Valor(it->second);
    };
    const auto inteiro = [&](const char* coluna) {
        const auto v = valor(coluna);
        return v.IsNull() ? std::int64_t{0} : v.AsInt64();
    };
    TnDMContabilizaContabil motor(sessao);
    fw::TnControleMensagem mensagens;
    motor.SetMsgExibir(true);
    motor.SetMsgLista(&mensagens);
    int empresa = 0;
    // The staging key of each provisional key (its position + 1).
    std::vector<std::int64_t> origens;
    motor.SetNomeLinha([&](std::int64_t provisoria) {
        return NomeLinhaOlvarnCTB(empresa, origens[static_cast<std::size_t>(provisoria - 1)]);
    });
    // One-sided rows leave their day open until the other sides come: the engine refuses a day that does
    // not balance, so it runs when what it holds does (or the company ends).
    std::map<std::pair<std::int64_t, fw::Data>, fw::Decimal> abertos;
    std::vector<integracao::AlteracaoLctoImportado> alteracoes;
    const auto lancar = [&] {
        const integracao::EscopoEmpresaIntegracao escopo(sessao, empresa);
        integracao::AlterarLctosImportados(sessao, empresa, alteracoes);
        mensagens.Limpar();
        try {
            motor.Contabilizar();
        } catch (const std::exception& e) {
            std::string texto;
            for (const int no : mensagens.Filhos())
                if (const auto& m = mensagens.GetNo(no); m.tipo == fw::TipoMensagem::Erro)
                    texto += m.texto + "\n";
            throw fw::ENError(texto + e.what());
        }
        motor.LimparCDS();
        origens.clear();
        abertos.clear();
        alteracoes.clear();
    };
    std::vector<std::pair<std::string, Variant>> campos;
    leitura->Abrir();
    while (leitura->Proximo()) {
        const int daLinha = static_cast<int>(inteiro("CODIGOEMPRESA"));
        if (daLinha == 0)
            throw fw::ENError(fmt::format("Lançamento de origem {} sem empresa.", inteiro("CHAVELCTOCTB")));
        if (daLinha != empresa) {
            VerificarCancelamento();
            if (empresa != 0) lancar();
            empresa = daLinha;
        } else if (origens.size() + alteracoes.size() >= kPaginaOlvarnCTB && abertos.empty()) {
            VerificarCancelamento();
            lancar();
        }
        const auto chaveOrigem = inteiro("CHAVELCTOCTB");
        ++FCount;
        if (const auto chave = ChaveLctoExistente(empresa, chaveOrigem); chave != 0) {
            campos.clear();
            for (const auto* c : {"CODIGOESTAB", "DATALCTOCTB", "CONTACTBDEB", "CONTACTBCRED",
                                  "CODIGOHISTCTB", "COMPLHIST", "VALORLCTOCTB"})
                if (indice.contains(c)) campos.emplace_back(c, valor(c));
            alteracoes.push_back({chave, NomeLinhaOlvarnCTB(empresa, chaveOrigem), campos});
            continue;
        }
        origens.push_back(chaveOrigem);
        auto& ds = motor.cdsLctoCtb();
        ds.Append();
        ds.FieldByName("CodigoEmpresa").SetValue(Variant(empresa));
        ds.FieldByName("ChaveLctoCtb").SetValue(Variant(static_cast<std::int64_t>(origens.size())));
        ds.FieldByName("CodigoEstab").SetValue(valor("CODIGOESTAB"));
        ds.FieldByName("CodigoLoteCtb").SetValue(Variant(inteiro("CODIGOLOTECTB")));
        ds.FieldByName("DataLctoCtb").SetValue(valor("DATALCTOCTB"));
        ds.FieldByName("CodigoOrigLctoCtb").SetValue(valor("CODIGOORIGLCTOCTB"));
        const auto deb = inteiro("CONTACTBDEB"), cred = inteiro("CONTACTBCRED");
        ds.FieldByName("ContaCtbDeb").SetValue(Variant(deb));
        ds.FieldByName("ContaCtbCred").SetValue(Variant(cred));
        ds.FieldByName("CodigoHistCtb").SetValue(valor("CODIGOHISTCTB"));
        ds.FieldByName("ComplHist").SetValue(valor("COMPLHIST"));
        ds.FieldByName("ValorLctoCtb").SetValue(valor("VALORLCTOCTB"));
        ds.FieldByName("ChaveOrigem").SetValue(Variant(kPrefixoOlvarnCTB + std::to_string(chaveOrigem)));
        ds.FieldByName("NumeroDcto").SetValue(Variant(std::to_string(chaveOrigem)));
        ds.Post();
        if ((deb == 0) != (cred == 0)) {
            const auto v = valor("VALORLCTOCTB");
            const auto quantia = v.IsNull() ? fw::Decimal() : v.AsDecimal();
            const auto data = valor("DATALCTOCTB");
            const std::pair dia{inteiro("CODIGOESTAB"), data.IsNull() ? fw::Data() : data.AsData()};
            auto& diferenca = abertos[dia];
            diferenca = deb != 0 ? diferenca + quantia : diferenca - quantia;
            if (diferenca.IsZero()) abertos.erase(dia);
        }
    }
    leitura->Fechar();
    if (empresa != 0) lancar();
}

void TFendoDPIntegracaoOlvarnCTB::LancarGerenciais(const PassoOlvarn& passo) {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    const auto colunas = fw::ColunasNoBanco(con, passo.origem);
    for (const auto* c : kColunasLctoGerOlvarnCTB)
        if (!TemColunaOlvarnCTB(colunas, c))
            throw fw::ENError(fmt::format("Tabela de origem {} sem o campo {}.", passo.origem, c));
    // Each staging line with its entry and the line already there, if any.
    auto leitura = fw::PrepararLeituraEmLotes(
        con,
        fmt::format(
            "SELECT o.CODIGOEMPRESA, L.CHAVELCTOCTB, o.NATURLCTOCTB, o.CODIGOCENTROCUSTO, o.CONTACTB, "
            "o.DATALCTOCTB, o.VALORLCTOGER, o.CHAVELCTOCTB AS ORIGEM, G.CHAVELCTOCTB AS EXISTENTE, "
            "G.CONTACTB AS CONTAEXISTENTE, G.DATALCTOCTB AS DATAEXISTENTE, G.VALORLCTOGER AS "
            "VALOREXISTENTE FROM {0} o JOIN {1} L ON o.CODIGOEMPRESA = L.CODIGOEMPRESA AND "
            "L.CHAVEORIGEM = {2} LEFT JOIN {3} G ON G.CODIGOEMPRESA = L.CODIGOEMPRESA AND "
            "G.CHAVELCTOCTB = L.CHAVELCTOCTB AND G.NATURLCTOCTB = o.NATURLCTOCTB AND "
            "G.CODIGOCENTROCUSTO = o.CODIGOCENTROCUSTO WHERE {4} ORDER BY o.CODIGOEMPRESA, "
            "o.CHAVELCTOCTB, o.NATURLCTOCTB, o.CODIGOCENTROCUSTO",
            passo.origem, kLctoCtbOlvarnCTB, kMarcaSqlOlvarnCTB, kLctoGerOlvarnCTB, passo.condicao),
        kPaginaOlvarnCTB);
    BindParametrosOlvarnCTB(*leitura,
                            {{"pDataInicial", Variant(FDataInicial)}, {"pDataFinal", Variant(FDataFinal)}});
    struct LinhaGerOlvarn {
        int empresa = 0;
        std::int64_t chave = 0, centro = 0, conta = 0, origem = 0;
        int natureza = 0;
        fw::Data data;
        fw::Decimal valor;
        bool existe = false, igual = false;
    };
    const auto lerLinha = [&] {
        const auto inteiro = [&](std::size_t c) {
            return leitura->Valor(c).IsNull() ? std::int64_t{0} : leitura->Valor(c).AsInt64();
        };
        const auto data = [&](std::size_t c) {
            return leitura->Valor(c).IsNull() ? fw::Data() : leitura->Valor(c).AsData();
        };
        const auto decimal = [&](std::size_t c) {
            return leitura->Valor(c).IsNull() ? fw::Decimal() : leitura->Valor(c).AsDecimal();
        };
        LinhaGerOlvarn l{.empresa = static_cast<int>(inteiro(0)),
                         .chave = inteiro(1),
                         .centro = inteiro(3),
                         .conta = inteiro(4),
                         .origem = inteiro(7),
                         .natureza = static_cast<int>(inteiro(2)),
                         .data = data(5),
                         .valor = decimal(6),
                         .existe = !leitura->Valor(8).IsNull()};
        l.igual = l.existe && inteiro(9) == l.conta && data(10) == l.data && decimal(11) == l.valor;
        return l;
    };
    auto modulo = fw::CriarDMNovo("TVornDMLctoGer");
    auto& ger = dynamic_cast<TVornDMLctoGer&>(*modulo);
    ger.SetPodeConfigurarVisual(false);
    ger.SetImportacao(true);
    ger.SetVerificaSelecaoManual("");
    auto& ds = ger.CDS();
    const auto nome = [](const LinhaGerOlvarn& l) {
        return fmt::format("Lançamento gerencial de origem {} da empresa {}, centro de custo {}", l.origem,
                           l.empresa, l.centro);
    };
    // The entry a line joins is a stored entry touched: its period and the limited user's window hold.
    TnEscritorLctoCtb escritor(sessao);
    const auto checarLctos = [&](const std::vector<LinhaGerOlvarn>& linhas, std::size_t inicio,
                                 std::size_t fim) {
        std::int64_t checada = 0;
        for (auto i = inicio; i < fim; ++i) {
            const auto& l = linhas[i];
            if (l.igual || l.chave == checada) continue;
            checada = l.chave;
            try {
                // The stored entry's own rules (company, period, window), as for a delete: nothing of it is
                // set, its lines change.
                escritor.ChecarExclusao({.empresa = l.empresa,
                                         .condicao = "LCTOCTB.CHAVELCTOCTB = :pChave",
                                         .valores = {{"pChave", Variant(l.chave)}}});
            } catch (const fw::EnOperacaoCancelada&) {
                throw;
            } catch (const std::exception& e) {
                throw fw::ENError(nome(l) + ": " + e.what());
            }
        }
    };
    const auto recusar = [&](const LinhaGerOlvarn& l, const std::exception& e) {
        if (ds.EmEdicao()) ds.Cancel();
        throw fw::ENError(nome(l) + ": " + e.what());
    };
    // A changed line is edited on its own; the new lines of a company are saved together.
    const auto alterar = [&](const LinhaGerOlvarn& l) {
        try {
            ger.FetchRegistros(
                "CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB = :pChave AND NATURLCTOCTB = "
                ":pNatureza AND CODIGOCENTROCUSTO = :pCentro",
                {}, {Variant(l.empresa), Variant(l.chave), Variant(l.natureza), Variant(l.centro)});
            ds.Edit();
            ds.FieldByName("CONTACTB").SetValue(Variant(l.conta));
            ds.FieldByName("DATALCTOCTB").SetValue(Variant(l.data));
            ds.FieldByName("VALORLCTOGER").SetValue(Variant(l.valor));
            ds.Post();
            ger.Salvar();
        } catch (const fw::EnOperacaoCancelada&) {
            throw;
        } catch (const std::exception& e) {
            recusar(l, e);
        }
    };
    const auto gravar = [&](const std::vector<LinhaGerOlvarn>& linhas) {
        for (std::size_t inicio = 0; inicio < linhas.size();) {
            const int empresa = linhas[inicio].empresa;
            auto fim = inicio;
            while (fim < linhas.size() && linhas[fim].empresa == empresa)
                ++fim;
            const integracao::EscopoEmpresaIntegracao escopo(sessao, empresa);
            checarLctos(linhas, inicio, fim);
            for (auto i = inicio; i < fim; ++i)
                if (linhas[i].existe && !linhas[i].igual) alterar(linhas[i]);
            ger.FetchRegistros("1 = 0");
            bool novas = false;
            for (auto i = inicio; i < fim; ++i) {
                const auto& l = linhas[i];
                if (l.existe) continue;
                try {
                    ger.InserirLctoGer(l.empresa, l.chave, l.centro, l.natureza, l.conta, l.data, l.valor,
                                       OrigemImportado);
                } catch (const fw::EnOperacaoCancelada&) {
                    throw;
                } catch (const std::exception& e) {
                    recusar(l, e);
                }
                novas = true;
            }
            if (novas) {
                try {
                    ger.Salvar();
                } catch (const fw::EnOperacaoCancelada&) {
                    throw;
                } catch (const std::exception& e) {
                    throw fw::ENError(
                        fmt::format("Lançamentos gerenciais de origem da empresa {}: {}", empresa, e.what()));
                }
            }
            inicio = fim;
        }
    };
    std::vector<LinhaGerOlvarn> linhas;
    leitura->Abrir();
    while (leitura->Proximo()) {
        linhas.push_back(lerLinha());
        ++FCount;
        if (linhas.size() >= kPaginaOlvarnCTB) {
            VerificarCancelamento();
            gravar(linhas);
            linhas.clear();
        }
    }
    leitura->Fechar();
    gravar(linhas);
}

std::string TFendoDPIntegracaoOlvarnCTB::TraduzirErro(const std::exception& e) const {
    const auto* banco = dynamic_cast<const fw::EBancoDados*>(&e);
    if (!banco) return fw::TextoErroParaUsuario(e);
    const auto& nome = banco->Restricao();
    std::string texto;
    switch (banco->Tipo()) {
    case fw::TipoErroBanco::ChaveDuplicada:
        texto = fmt::format("Violação da chave primária. Ocorreu duplicação da chave primária na tabela: {}",
                            nome);
        break;
    case fw::TipoErroBanco::ChaveEstrangeira:
        texto = fmt::format("Violação da chave estrangeira ({}). Não foi possível encontrar um registro "
                            "correspondente na tabela {}",
                            nome, nome.size() > 3 ? nome.substr(3) : nome);
        break;
    case fw::TipoErroBanco::IndiceUnico:
        texto = fmt::format("Violação da índice único. Ocorreu duplicação do campo {}", nome);
        break;
    default:
        return fw::TextoErroParaUsuario(e);
    }
    // The driver's own text goes to the log, never to the user.
    fw::Log::Erro("Integração Olvarn CTB: {}",
                  banco->TextoDriver().empty() ? e.what() : banco->TextoDriver());
    return texto;
}

void TFendoDPIntegracaoOlvarnCTB::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    // The temporary tables are a tool of the system's own staff.
    Param("pCriarTemp").SetVisivel(fw::TnConfig().EhUsoInterno());
}

static const fw::RegistrarClasse<TFendoDPIntegracaoOlvarnCTB> regDPIntegracaoOlvarnCTB{
    "TFendoDPIntegracaoOlvarnCTB", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPIntegracaoOlvarnCTB, "TFendoDPIntegracaoOlvarnCTB")};

} // namespace vorn
