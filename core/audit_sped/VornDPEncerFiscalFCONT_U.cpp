/*
 * Closes the FCONT result accounts of one company on a base date, and cancels such closings.
 * Closing sums the LS and LF entries dated on that day per account and establishment, compares the
 * two net balances and writes each difference to ENCERFISCALFCONT as an amount plus a sign.
 * Cancelling deletes the rows from the base date onwards. Both processes share the same parameters
 * and the fiscal year check; each copies its parameters into fields in ValidarDado, which
 * therefore has to run before ExecutarProcesso.
 */
#include "core/audit_sped/VornDPEncerFiscalFCONT_U.h"

#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DefinicaoColunas.h"

#include <fmt/format.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

// The side of each half of the differences' query, as SQL literals.
constexpr const char* kLadoDebitoEncerFiscalFCONT = "'D'";
constexpr const char* kLadoCreditoEncerFiscalFCONT = "'C'";

// Shared by both processes: closing writes it to the message tree, cancelling raises it as an
// ENError.
constexpr const char* kForaExercicioEncerFiscalFCONT =
    "A Data Base informada não compreende entre o intervalo informado para o Execício Social da Empresa! "
    "Verifique...";

// Feeds both declarations, so a change here alters both screens. The aliases are looked up as text
// in the two ValidarDado methods and must be renamed there too. The establishment is the one
// optional item.
std::vector<fw::ItemParam> ItensEncerFiscalFCONT() {
    return {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
            {.alias = "pDataBase",
             .caption = "Data Base",
             .hint = "Informe a data final do período do FCONT",
             .tipo = fw::TipoItemParam::Data,
             .dicionario = "DICDATA",
             .requerido = true},
            {.alias = "pCodigoEstab", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"}};
}

const fw::DeclaracaoProcesso kDeclDPEncerFiscalFCONT{
    .caption = "Encerramento Fiscal FCONT",
    .itens = ItensEncerFiscalFCONT(),
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\170 FCONT",
               .caption = "Encerramento Fiscal FCONT",
               .ordem = 20}},
};

const fw::DeclaracaoProcesso kDeclDPCancelarEncerFiscalFCONT{
    .caption = "Cancelar Encerramento Fiscal",
    .itens = ItensEncerFiscalFCONT(),
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\170 FCONT",
               .caption = "Cancelar Encerramento Fiscal",
               .ordem = 30}},
};

fw::TabelaDef EncerFiscalFCONT() {
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    // The key allows one row per company, establishment, date and account, which is why
    // EncerrarEmpresa merges its sums by account and establishment before inserting.
    return {.nome = "ENCERFISCALFCONT",
            .colunas = {Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", fw::TipoColuna::Smallint),
                        Obrigatoria("DATAENCER", fw::TipoColuna::Date),
                        Obrigatoria("CONTACTB", fw::TipoColuna::Bigint),
                        Obrigatoria("NATUREZAENCER", fw::TipoColuna::Smallint),
                        Obrigatoria("VALORENCER", fw::TipoColuna::Decimal, 18, 2),
                        ColunaTabela("ORIGEMDADO", fw::TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "DATAENCER", "CONTACTB"}};
}

// True when a fiscal year of the company contains the date, both end days included. :pData occurs
// twice in the condition but is bound once, by name, so two values serve three placeholders.
bool DentroExercicioEncerFiscalFCONT(fw::Sessao& sessao, int empresa, fw::Data data) {
    return sessao.SQL().PegarTemRegistro(
        "CFGEMPRESACTB", "CODIGOEMPRESA",
        "CODIGOEMPRESA = :pEmpresa AND DATAINICIALEXERC <= :pData AND DATAFINALEXERC >= :pData",
        {fw::Variant(empresa), fw::Variant(data)});
}

// One account and establishment of the base date: the corporate and the fiscal sums of each side.
struct SaldosEncerFiscalFCONT {
    // Its first character is the group number, which later picks the nature of the account.
    std::string classificacao;
    fw::Decimal debitoSoc, creditoSoc, debitoFis, creditoFis;
    // Compares the sizes of the two net balances. With 1000 debit and 200 credit on the corporate
    // side and 500 debit on the fiscal side, it gives 800 - 500 = 300; a negative result means the
    // fiscal balance is the larger one.
    fw::Decimal Diferenca() const { return (debitoSoc - creditoSoc).Abs() - (debitoFis - creditoFis).Abs(); }
};

// "hh:mm:ss" since the mark.
std::string TempoEncerFiscalFCONT(const fw::MarcaTempo& inicio) {
    // Cuts off the label that ends in the first colon followed by a blank. The colons inside the
    // time have no blank after them, so they don't match; a text with no label is returned whole.
    const auto texto = fw::ShowTempo(fw::TempoFinal(inicio));
    const auto p = texto.find(": ");
    return p == std::string::npos ? texto : texto.substr(p + 2);
}

} // namespace

// ---- Closing ----

TVornDPEncerFiscalFCONT::TVornDPEncerFiscalFCONT(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPEncerFiscalFCONT) {}

void TVornDPEncerFiscalFCONT::ValidarDado() {
    // The base validation goes first; the fields filled below are what ExecutarProcesso and
    // EncerrarEmpresa read, not the parameters themselves.
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = fw::InteiroOuZero(Param("pCodigoEmpresa").GetAsString());
    // A date that can't be read becomes a default Data instead of raising here.
    FDataBase = Param("pDataBase").TentarData().value_or(fw::Data());
    FCodigoEstab = fw::Trim(Param("pCodigoEstab").GetAsString());
}

void TVornDPEncerFiscalFCONT::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // The answer is the position of the button in the list, so 0 is "Sim" and anything else leaves
    // without writing.
    if (fw::nMessageDlg("Deseja continuar com o Encerramento Fiscal do FCONT para esta Data Base?",
                        fw::TipoDialogo::Informacao, {"Sim", "Não"}, "EncerFiscalFCONTConfirma") != 0)
        return;
    const auto inicio = fw::TempoInicio();
    const auto empresa = fw::ExecutarSQL(GetSessao().GetConexao(),
                                         "SELECT NOMEEMPRESA FROM EMPRESA WHERE CODIGOEMPRESA = :pEmpresa",
                                         {fw::Variant(FCodigoEmpresa)});
    if (empresa->RecordCount() > 0) {
        // The heading's node is handed on so that the messages of EncerrarEmpresa hang under the
        // company.
        const auto no = MsgTree(fw::TipoMensagem::Titulo, fmt::format("Empresa: {:04} - {}", FCodigoEmpresa,
                                                                      empresa->Valor(0, 0).AsString()));
        EncerrarEmpresa(no);
    }
    MsgTree(fw::TipoMensagem::Sucesso,
            "Operação concluída! Tempo decorrido: " + TempoEncerFiscalFCONT(inicio));
}

// Checks come first and each one that fails reports under the node and returns; the database is
// written to only in the last step, once all rows are ready in memory.
void TVornDPEncerFiscalFCONT::EncerrarEmpresa(int no) {
    auto& con = GetSessao().GetConexao();
    const fw::Variant empresa(FCodigoEmpresa);
    if (!DentroExercicioEncerFiscalFCONT(GetSessao(), FCodigoEmpresa, FDataBase)) {
        MsgTree(fw::TipoMensagem::Erro, kForaExercicioEncerFiscalFCONT, no);
        return;
    }
    // The filter is glued straight onto the condition and adds no bound value, so its text has to
    // bring its own leading AND.
    const auto filtroEstab = fw::FilterInterval("CODIGOESTAB", FCodigoEstab, fw::TipoFiltro::Numerico, true);
    // Looks for this exact date within the chosen establishments. Without it a second closing
    // would repeat keys of the table and fail on insert.
    if (GetSessao().SQL().PegarTemRegistro("ENCERFISCALFCONT", "CODIGOEMPRESA",
                                           "CODIGOEMPRESA = :pEmpresa AND DATAENCER = :pData" + filtroEstab,
                                           {empresa, fw::Variant(FDataBase)})) {
        MsgTree(
            fw::TipoMensagem::Erro,
            "Já existe um Encerramento Fiscal para esta Empresa, Filial e Data Base! Faça o cancelamento do "
            "Encerramento Fiscal anterior para refazê-lo.",
            no);
        return;
    }
    std::string colunas;
    // Yields 18 columns in pairs, TIPOGRUPO1, NATURGRUPO1, TIPOGRUPO2 and so on; the reading loop
    // below relies on this order.
    for (int n = 1; n <= 9; ++n)
        colunas += fmt::format("{}TIPOGRUPO{}, NATURGRUPO{}", n > 1 ? ", " : "", n, n);
    const auto cfg = con.ExecuteQuery(
        "SELECT " + colunas + " FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa", {empresa});
    // The result groups: those of type 3; their classifications begin with the group's number.
    std::vector<fw::Variant> valores{empresa, fw::Variant(FDataBase)};
    std::string grupos;
    std::map<char, int> naturezas;
    // Group n has its type in column 2(n-1) and its nature in the next one: group 3 reads columns
    // 4 and 5. With no configuration row the loop doesn't run, and the empty group list is
    // reported below.
    for (int n = 1; cfg->RecordCount() > 0 && n <= 9; ++n) {
        const auto tipo = cfg->Valor(0, 2 * (n - 1));
        const auto natureza = cfg->Valor(0, 2 * (n - 1) + 1);
        // Stored for every group, before the type is tested; a missing nature counts as 1.
        naturezas[static_cast<char>('0' + n)] = natureza.IsNull() ? 1 : natureza.AsInt();
        if (tipo.IsNull() || tipo.AsInt() != 3) continue;
        // The condition and its value must be added together and in the same order. If groups 3
        // and 4 are of type 3, the text becomes "P.CLASSIFCONTA LIKE :pGrupo3 OR P.CLASSIFCONTA
        // LIKE :pGrupo4" with the values "3%" and "4%" after company and date. The query puts the
        // text in brackets so that the OR can't escape the other conditions.
        grupos += fmt::format("{}P.CLASSIFCONTA LIKE :pGrupo{}", grupos.empty() ? "" : " OR ", n);
        valores.push_back(fw::Variant(std::to_string(n) + "%"));
    }
    // An empty list would leave empty brackets in the query, which is not valid SQL.
    if (grupos.empty()) {
        MsgTree(
            fw::TipoMensagem::Erro,
            "O plano de contas da empresa não tem grupo de resultado (tipo 3): o Encerramento Fiscal não foi "
            "gerado.",
            no);
        return;
    }
    // Each side of the entries of the base date, by entry type, account and establishment.
    const std::string lado =
        "SELECT L.TIPOLANCAMENTO, P.CONTACTB, L.CODIGOESTAB, P.CLASSIFCONTA, {0} LADO, "
        "SUM(L.VALORLCTOCTB) VALOR FROM LCTOCTB L JOIN PLANOESPEC P ON P.CODIGOEMPRESA = "
        "L.CODIGOEMPRESA AND P.CONTACTB = L.{1} WHERE L.CODIGOEMPRESA = :pEmpresa AND "
        "L.DATALCTOCTB = :pData AND L.TIPOLANCAMENTO IN ('LS', 'LF') AND ({2}){3} GROUP BY "
        "L.TIPOLANCAMENTO, P.CONTACTB, L.CODIGOESTAB, P.CLASSIFCONTA";
    // Qualified with L, unlike the filter above, because this query joins two tables.
    const auto filtroLcto = fw::FilterInterval("L.CODIGOESTAB", FCodigoEstab, fw::TipoFiltro::Numerico, true);
    // The two halves name the same parameters, bound once.
    const auto rs = con.ExecuteQuery(
        fmt::format(fmt::runtime(lado), kLadoDebitoEncerFiscalFCONT, "CONTACTBDEB", grupos, filtroLcto) +
            " UNION ALL " +
            fmt::format(fmt::runtime(lado), kLadoCreditoEncerFiscalFCONT, "CONTACTBCRED", grupos, filtroLcto),
        valores);
    // Up to four rows of the query, LS and LF by debit and credit, fold into one entry per account
    // and establishment. A side without entries keeps its initial value.
    std::map<std::tuple<std::int64_t, int>, SaldosEncerFiscalFCONT> saldos;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        auto& s = saldos[{rs->Valor(i, 1).AsInt64(), rs->Valor(i, 2).AsInt()}];
        s.classificacao = rs->Valor(i, 3).AsString();
        // The query lets through LS and LF alone, so whatever isn't LS is fiscal.
        const bool societario = rs->Valor(i, 0).AsString() == "LS";
        const bool debito = rs->Valor(i, 4).AsString() == "D";
        auto& alvo =
            societario ? (debito ? s.debitoSoc : s.creditoSoc) : (debito ? s.debitoFis : s.creditoFis);
        // SUM gives null when all the values it adds are null; that counts as nothing.
        alvo = alvo + (rs->Valor(i, 5).IsNull() ? fw::Decimal() : rs->Valor(i, 5).AsDecimal());
    }
    std::vector<fw::Valores> linhas;
    for (const auto& [chave, s] : saldos) {
        const auto diferenca = s.Diferenca();
        // Equal balances need no closing row, so from here on the difference is either above or
        // below zero.
        if (diferenca == fw::Decimal()) continue;
        // The empty test comes first because front() on an empty string is undefined.
        const auto natureza =
            s.classificacao.empty() ? naturezas.end() : naturezas.find(s.classificacao.front());
        if (natureza == naturezas.end()) {
            MsgTree(fw::TipoMensagem::Erro,
                    fmt::format("A classificação {} da conta {} não pertence a um grupo de 1 a 9: conta não "
                                "encerrada.",
                                s.classificacao, std::get<0>(chave)),
                    no);
            continue;
        }
        const bool positiva = diferenca >= fw::Decimal();
        // Nature 1 keeps the sign of the difference and any other nature turns it round. A
        // difference of 300 gives 1 in a group of nature 1 and -1 otherwise; -300 gives -1 and 1.
        const int naturezaEncer = (natureza->second == 1) == positiva ? 1 : -1;
        // The values follow the order of the INSERT's parameters below, as BindTodos takes the row
        // whole. The amount is stored without sign, since the nature column carries it.
        linhas.push_back({empresa, fw::Variant(std::get<1>(chave)), fw::Variant(FDataBase),
                          fw::Variant(std::get<0>(chave)), fw::Variant(naturezaEncer),
                          fw::Variant(diferenca.Abs()), fw::Variant(1)});
    }
    if (linhas.empty()) {
        MsgTree(
            fw::TipoMensagem::Aviso,
            "Não foi encontrado diferenças entre o Saldo Societário e Fiscal! Os registros de Encerramento "
            "Fiscal não serão gerados.",
            no);
        return;
    }
    try {
        // One transaction covers all rows: Confirmar is reached only after every insert has
        // succeeded, so a failure midway confirms none of them.
        fw::Transacao transacao(con);
        auto insert =
            con.Preparar("INSERT INTO ENCERFISCALFCONT (CODIGOEMPRESA, CODIGOESTAB, DATAENCER, CONTACTB, "
                         "NATUREZAENCER, VALORENCER, ORIGEMDADO) VALUES (:pEmpresa, :pEstab, :pData, "
                         ":pConta, :pNatureza, :pValor, :pOrigem)");
        for (const auto& linha : linhas) {
            insert->BindTodos(linha);
            insert->Executar();
        }
        transacao.Confirmar();
        MsgTree(fw::TipoMensagem::Informacao2,
                "Encerramento Fiscal efetuado com sucesso! Os registros foram gravados no banco de dados.",
                no);
    } catch (const fw::EBancoDados& e) {
        MsgTree(fw::TipoMensagem::Erro,
                "Problema ao gravar os registros de Encerramento Fiscal! Mensagem original: " +
                    fw::TextoErroParaUsuario(e),
                no);
    }
}

// ---- Cancellation ----

TVornDPCancelarEncerFiscalFCONT::TVornDPCancelarEncerFiscalFCONT(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPCancelarEncerFiscalFCONT) {}

void TVornDPCancelarEncerFiscalFCONT::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = fw::InteiroOuZero(Param("pCodigoEmpresa").GetAsString());
    FDataBase = Param("pDataBase").TentarData().value_or(fw::Data());
    FCodigoEstab = fw::Trim(Param("pCodigoEstab").GetAsString());
    // Raised during validation, so a date outside the fiscal year stops the run before the delete.
    if (!DentroExercicioEncerFiscalFCONT(GetSessao(), FCodigoEmpresa, FDataBase))
        throw fw::ENError(kForaExercicioEncerFiscalFCONT);
}

void TVornDPCancelarEncerFiscalFCONT::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    const auto inicio = fw::TempoInicio();
    auto& con = GetSessao().GetConexao();
    try {
        fw::Transacao transacao(con);
        // Takes every closing from the base date on, not just that day's: with 31 March as base
        // date, a closing of 30 June goes too. The establishment filter narrows it as in the
        // closing.
        const auto excluidos = con.ExecuteDirect(
            "DELETE FROM ENCERFISCALFCONT WHERE CODIGOEMPRESA = :pEmpresa AND DATAENCER >= :pData" +
                fw::FilterInterval("CODIGOESTAB", FCodigoEstab, fw::TipoFiltro::Numerico, true),
            {fw::Variant(FCodigoEmpresa), fw::Variant(FDataBase)});
        // Confirmed before the count is shown, so the user is told of deleted rows only once the
        // deletion holds.
        transacao.Confirmar();
        MsgTree(fw::TipoMensagem::Informacao2, fmt::format("Foram excluídos {} registros.", excluidos));
        MsgTree(fw::TipoMensagem::Sucesso,
                "Operação concluída! Tempo decorrido: " + TempoEncerFiscalFCONT(inicio));
    } catch (const fw::EBancoDados& e) {
        MsgTree(fw::TipoMensagem::Erro, "Problema ao cancelar o Encerramento Fiscal! Mensagem original: " +
                                            fw::TextoErroParaUsuario(e));
    }
}

// These statics register the table and both classes while the program loads. The class
// registrations read the declarations above, so they must stay below them in this source.
static const fw::RegistrarTabela registroEncerFiscalFCONT{EncerFiscalFCONT()};
static const fw::RegistrarClasse<TVornDPEncerFiscalFCONT> regDPEncerFiscalFCONT{
    "TVornDPEncerFiscalFCONT", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPEncerFiscalFCONT, "TVornDPEncerFiscalFCONT")};
static const fw::RegistrarClasse<TVornDPCancelarEncerFiscalFCONT> regDPCancelarEncerFiscalFCONT{
    "TVornDPCancelarEncerFiscalFCONT", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPCancelarEncerFiscalFCONT, "TVornDPCancelarEncerFiscalFCONT")};

} // namespace vorn
