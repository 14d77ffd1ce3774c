/*
 * Fills the statement/entry relations (RELACAOEXTRATOLCTO) of one company in two ways: from its
 * older description rules, or from the relations of another of its accounts. Both processes take
 * the company from the same hidden parameter and check it through ValidarEmpresaDoProcesso before
 * running. Each does all its inserts in a single transaction, so a failure leaves no partial copy.
 * They differ in how they report it: the copy passes the exception on, the replication turns it
 * into a message.
 */
#include "core/bank_reconciliation/VornDPRelacaoExtratoLcto_U.h"

#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseDPRelacaoExtratoLcto = "TVornDPRelacaoExtratoLcto";
constexpr const char* kClasseDPReplicarRelacaoExtratoLcto = "TVornDPReplicarConfiguracaoRelacaoExtratoLcto";
constexpr const char* kEmpresaDPRelacaoExtratoLcto = "pCodigoEmpresa";
constexpr const char* kOrigemDPReplicarRelacaoExtratoLcto = "pContaCtbOrigem";
constexpr const char* kDestinoDPReplicarRelacaoExtratoLcto = "pContaCtbDestino";

// The company is required but not visible, so whoever opens the process has to supply it. No menu
// entry is created for it.
const fw::DeclaracaoProcesso kDeclDPRelacaoExtratoLcto{
    .caption = "Copiar Descrições Bancárias para Conciliação",
    .itens = {{.alias = kEmpresaDPRelacaoExtratoLcto,
               .tipo = fw::TipoItemParam::Inteiro,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true,
               .visivel = false}},
    .menus = {{.caption = "Copiar Descrições Bancárias para Conciliação",
               .controlaDireito = false,
               .criarMenu = false}},
};

// Origin is a single account while the destination is a selection of accounts, both within the
// hidden company.
const fw::DeclaracaoProcesso kDeclDPReplicarRelacaoExtratoLcto{
    .caption = "Replicar Configuração do Relacionamento Extrato/Lançamento",
    .itens = {{.alias = kEmpresaDPRelacaoExtratoLcto,
               .tipo = fw::TipoItemParam::Inteiro,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true,
               .visivel = false},
              {.alias = kOrigemDPReplicarRelacaoExtratoLcto,
               .caption = "Conta Contábil Origem",
               .tipo = fw::TipoItemParam::Inteiro,
               .dicionario = "CONTACTB",
               .requerido = true},
              {.alias = kDestinoDPReplicarRelacaoExtratoLcto,
               .caption = "Conta Contábil Destino",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CONTACTB",
               .requerido = true}},
    .menus = {{.caption = "Replicar Configuração do Relacionamento Extrato/Lançamento",
               .controlaDireito = false,
               .criarMenu = false}},
};

// Account 10 with "Tarifa" or "TARIFA" gives the same key, "10;TARIFA". The account comes first
// and is purely numeric, so the first semicolon always ends it, even if the description contains
// others.
std::string ChaveRelacao(std::int64_t conta, const std::string& descricao) {
    return fmt::format("{};{}", conta, fw::MaiusculaBR(descricao));
}

// Blank, non-numeric or out-of-range text gives 0, which ValidarEmpresaDoProcesso refuses. The run
// can therefore call this again without a check of its own.
int EmpresaDoProcesso(fw::TnDMPowerParam& p) {
    const auto texto = fw::Trim(p.Param(kEmpresaDPRelacaoExtratoLcto).GetAsString());
    try {
        return texto.empty() ? 0 : std::stoi(texto);
    } catch (const std::exception&) {
        return 0;
    }
}

void ValidarEmpresaDoProcesso(fw::TnDMPowerParam& p) {
    const int empresa = EmpresaDoProcesso(p);
    // The number is tested before the access, so a missing company is reported as invalid and not
    // as a lack of permission.
    if (empresa <= 0) throw fw::EnParam(kEmpresaDPRelacaoExtratoLcto, "Empresa inválida!");
    if (!p.GetSessao().EmpresaPermitida(empresa)) throw fw::ESemAcessoEmpresa(empresa);
}

} // namespace

ContagemCopiaRelacao CopiarDescricoesParaRelacoes(fw::Conexao& con, int empresa) {
    ContagemCopiaRelacao contagem;
    // Holds the keys of the relations already stored and of the rules met during this run, so one
    // lookup covers both kinds of duplicate.
    std::set<std::string> chaves;
    const auto existentes = con.ExecuteQuery(
        "SELECT CONTACTB, DESCRICAOBANCARIA FROM RELACAOEXTRATOLCTO WHERE CODIGOEMPRESA = :pEmpresa",
        {Variant(empresa)});
    for (std::size_t i = 0; i < existentes->RecordCount(); ++i)
        chaves.insert(ChaveRelacao(existentes->Valor(i, 0).AsInt64(), existentes->Valor(i, 1).AsString()));
    // The debit counterpart unless it is empty or the bank account itself.
    const auto regras = con.ExecuteQuery(
        "SELECT C.CONTACTB, C.CODIGOHISTCTB, C.DESCRBANCO, CASE WHEN C.CONTACTBCPARTDEB IS NULL OR "
        "C.CONTACTBCPARTDEB = C.CONTACTB THEN C.CONTACTBCPARTCRED ELSE C.CONTACTBCPARTDEB END, "
        "C.AVALIARDESCR "
        "FROM CONCBANCDEFCOMPL C WHERE C.CODIGOEMPRESA = :pEmpresa ORDER BY C.CONTACTB, C.AVALIARDESCR DESC, "
        "C.CODIGOHISTCTB, C.DESCRBANCO",
        {Variant(empresa)});
    auto inserir = con.Preparar(
        "INSERT INTO RELACAOEXTRATOLCTO (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, DESCRICAOBANCARIA, "
        "CONTACTBCPART, AVALIARDESCR) VALUES (:pEmpresa, :pConta, :pHistorico, :pDescricao, :pContrapartida, "
        ":pAvaliar)");
    for (std::size_t i = 0; i < regras->RecordCount(); ++i) {
        // Column 3 is the counterpart chosen by the CASE. For account 10 with debit 10 and credit
        // 20 it is 20; with debit 30 it is 30; with neither filled in it is null.
        const auto conta = regras->Valor(i, 0).AsInt64();
        // The relation is stored in upper case, the same form its key is built from.
        const auto descricao = fw::MaiusculaBR(regras->Valor(i, 2).AsString());
        // A relation needs its counterpart; a rule without one is left out.
        if (!chaves.insert(ChaveRelacao(conta, descricao)).second || regras->Valor(i, 3).IsNull()) {
            // Duplicates and rules without a counterpart share this one count, so the message
            // cannot tell them apart.
            ++contagem.ignorados;
            continue;
        }
        inserir->BindTodos({Variant(empresa), Variant(conta), regras->Valor(i, 1), Variant(descricao),
                            regras->Valor(i, 3), regras->Valor(i, 4)});
        // Adds the number of rows the insert reports, so the total reflects what was written.
        contagem.copiados += inserir->Executar();
    }
    return contagem;
}

TVornDPRelacaoExtratoLcto::TVornDPRelacaoExtratoLcto(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPRelacaoExtratoLcto) {}

void TVornDPRelacaoExtratoLcto::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    ValidarEmpresaDoProcesso(*this);
}

void TVornDPRelacaoExtratoLcto::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& con = GetSessao().GetConexao();
    // Declared outside the try because the messages after it need the counts.
    ContagemCopiaRelacao contagem;
    try {
        fw::Transacao transacao(con);
        contagem = CopiarDescricoesParaRelacoes(con, EmpresaDoProcesso(*this));
        // The copy function leaves the confirmation to its caller. The messages come after this
        // point, so counts are shown for confirmed rows.
        transacao.Confirmar();
    } catch (...) {
        // The refresh is requested on failure as well, and the exception then goes on to the
        // caller unchanged.
        fw::AtualizarDM("TVornDMRELACAOEXTRATOLCTO");
        throw;
    }
    Msg(fw::TipoMensagem::Informacao2,
        "Copiando antigas descrições bancárias para Relacionamento Extrato/Lançamento...");
    Msg(fw::TipoMensagem::Informacao2,
        fmt::format("Quantidade de Registros copiados: {}", contagem.copiados));
    Msg(fw::TipoMensagem::Informacao2,
        fmt::format("Quantidade de Registros ignorados: {}", contagem.ignorados));
    Msg(fw::TipoMensagem::Sucesso, "Cópia das descrições bancárias realizada com sucesso.");
    fw::AtualizarDM("TVornDMRELACAOEXTRATOLCTO");
}

TVornDPReplicarConfiguracaoRelacaoExtratoLcto::TVornDPReplicarConfiguracaoRelacaoExtratoLcto(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPReplicarRelacaoExtratoLcto) {}

void TVornDPReplicarConfiguracaoRelacaoExtratoLcto::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    ValidarEmpresaDoProcesso(*this);
    // Parsed just to catch a malformed selection early and bind the error to the destination
    // field; ExecutarProcesso uses the text itself.
    try {
        fw::ParseIntervalo(fw::Trim(Param(kDestinoDPReplicarRelacaoExtratoLcto).GetAsString()));
    } catch (const fw::EFiltroInvalido& e) {
        throw fw::EnParam(kDestinoDPReplicarRelacaoExtratoLcto, e.what());
    }
}

void TVornDPReplicarConfiguracaoRelacaoExtratoLcto::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& con = GetSessao().GetConexao();
    const int empresa = EmpresaDoProcesso(*this);
    // An empty text is turned into 0 here instead of being handed to the integer conversion.
    const auto origem = Param(kOrigemDPReplicarRelacaoExtratoLcto).GetAsString().empty()
                            ? std::int64_t{0}
                            : Param(kOrigemDPReplicarRelacaoExtratoLcto).GetAsInt64();
    const auto selecao = fw::Trim(Param(kDestinoDPReplicarRelacaoExtratoLcto).GetAsString());
    // The chosen accounts of the company's chart, told from the parsed selection, never put into SQL.
    std::vector<std::int64_t> destinos;
    const auto plano =
        con.ExecuteQuery("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa ORDER BY CONTACTB",
                         {Variant(empresa)});
    // Walking the chart and testing each account means chosen numbers that do not exist in it drop
    // out without a message. With accounts 100, 150 and 300 in the chart, origin 100 and a
    // selection covering 100 to 200, just 150 remains.
    for (std::size_t i = 0; i < plano->RecordCount(); ++i) {
        const auto conta = plano->Valor(i, 0).AsInt64();
        if (conta != origem && fw::CheckInInclusion(selecao, conta)) destinos.push_back(conta);
    }
    // Sums the rows over all destinations and lives outside the try for the closing message.
    std::int64_t gerados = 0;
    try {
        // One transaction spans all destinations: if the third fails, the rows already added to
        // the first two are undone too.
        fw::Transacao transacao(con);
        // A destination keeps the relation it already has for a description.
        auto replicar = con.Preparar(
            "INSERT INTO RELACAOEXTRATOLCTO (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, DESCRICAOBANCARIA, "
            "AVALIARDESCR, CONTACTBCPART, DIGEXIBEINFO, CATEGORIALCTOCTB) SELECT O.CODIGOEMPRESA, "
            "CAST(:pDestino "
            "AS BIGINT), O.CODIGOHISTCTB, O.DESCRICAOBANCARIA, O.AVALIARDESCR, O.CONTACTBCPART, "
            "O.DIGEXIBEINFO, "
            "O.CATEGORIALCTOCTB FROM RELACAOEXTRATOLCTO O WHERE O.CODIGOEMPRESA = :pEmpresa AND O.CONTACTB = "
            ":pOrigem AND NOT EXISTS (SELECT 1 FROM RELACAOEXTRATOLCTO D WHERE D.CODIGOEMPRESA = "
            "O.CODIGOEMPRESA "
            "AND D.CONTACTB = :pDestino AND D.DESCRICAOBANCARIA = O.DESCRICAOBANCARIA)");
        for (const auto destino : destinos) {
            // pDestino stands twice in the statement, as the new account and in the NOT EXISTS
            // test, and is bound once by name. Its CAST gives the bare parameter in the SELECT
            // list a definite type.
            replicar->Bind("pDestino", Variant(destino));
            replicar->Bind("pEmpresa", Variant(empresa));
            replicar->Bind("pOrigem", Variant(origem));
            // A destination that already has all the descriptions adds 0. With no destinations the
            // loop does not run and the total stays 0.
            gerados += replicar->Executar();
        }
        transacao.Confirmar();
    } catch (const std::exception& e) {
        Msg(fw::TipoMensagem::Erro,
            fmt::format("Erro ao executar, mensagem original: {}", fw::TextoErroParaUsuario(e)));
        // Leaves before the result messages and the refresh, since nothing was confirmed.
        return;
    }
    // Zero is a normal outcome, told as information; the other two branches differ in singular and
    // plural wording.
    if (gerados == 0)
        Msg(fw::TipoMensagem::Informacao2, "Nenhum registro foi gerado!");
    else if (gerados == 1)
        Msg(fw::TipoMensagem::Sucesso,
            "Foi criado 1 novo registro no cadastro de Relacionamento Extrato/Lançamento!");
    else
        Msg(fw::TipoMensagem::Sucesso,
            fmt::format("Foram criados {} novos registros no cadastro de Relacionamento Extrato/Lançamento!",
                        gerados));
    fw::AtualizarDM("TVornDMRELACAOEXTRATOLCTO");
}

// Both registrations run at program load and read the declarations defined above them in this
// source, which are initialized first.
static const fw::RegistrarClasse<TVornDPRelacaoExtratoLcto> regDPRelacaoExtratoLcto{
    kClasseDPRelacaoExtratoLcto, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPRelacaoExtratoLcto, kClasseDPRelacaoExtratoLcto)};
static const fw::RegistrarClasse<TVornDPReplicarConfiguracaoRelacaoExtratoLcto>
    regDPReplicarRelacaoExtratoLcto{
        kClasseDPReplicarRelacaoExtratoLcto, "TnDMPowerParam",
        fw::AcoesDoProcesso(kDeclDPReplicarRelacaoExtratoLcto, kClasseDPReplicarRelacaoExtratoLcto)};

} // namespace vorn
