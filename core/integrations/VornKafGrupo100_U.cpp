/*
 * Imports JSON documents of journal entries and exports a period's entries in a similar shape. On
 * import the records are read and their ERP codes are then mapped to the suite's; both steps note
 * problems in the record's `falha` instead of stopping, so one pass finds them all. A single
 * failing record keeps the whole document from being posted. Posted or not, the outcome is logged
 * in the same transaction, and the failures are thrown only after the commit. Company and
 * establishment come from the session's selection on import and from the request on export.
 */
#include "core/integrations/VornKafGrupo100_U.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/ModuloLctoParaLancar.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/net/TnKafAPI.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kTagKafGrupo100 = "ImportacaoKafGrupo100";
constexpr const char* kImportadoKafGrupo100 = "Importado";
constexpr const char* kPendenteKafGrupo100 = "Pendente";
constexpr const char* kModuloKafGrupo100 = "Lançamento Contábil";

// Carries a record through the import: the fields ending in ERP hold the codes as received, their
// counterparts the mapped ones. An empty `falha` means the record is good so far.
struct RegistroKafGrupo100 {
    int linha = 0;
    fw::Data data;
    std::int64_t contaDebERP = 0, contaCredERP = 0;
    int historicoERP = 0;
    std::string complemento;
    fw::Decimal valor;
    std::int64_t contaDeb = 0, contaCred = 0;
    int historico = 0;
    std::string falha;
};

// Has three outcomes: a missing, null or blank field is 0, a readable integer is itself, and
// anything else is nullopt, which callers treat as an error. So "0012" gives 12, while "12a" and
// the JSON number 12.0 give nullopt.
std::optional<std::int64_t> InteiroKafGrupo100(const nlohmann::json& doc, const char* nome) {
    if (!doc.contains(nome) || doc[nome].is_null()) return 0;
    const auto& v = doc[nome];
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (!v.is_string()) return std::nullopt;
    const auto texto = fw::Trim(v.get<std::string>());
    if (texto.empty()) return 0;
    std::int64_t numero = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    if (erro != std::errc{} || fim != texto.data() + texto.size()) return std::nullopt;
    return numero;
}

std::optional<fw::Decimal> ValorKafGrupo100(const nlohmann::json& doc) {
    if (!doc.contains("valor")) return std::nullopt;
    const auto& v = doc["valor"];
    if (v.is_string()) return fw::Decimal::TryParse(fw::Trim(v.get<std::string>()));
    // The number goes through its JSON text, so 0.1 is parsed from "0.1" and not from its binary
    // approximation.
    if (v.is_number()) return fw::Decimal::TryParse(v.dump());
    return std::nullopt;
}

// Reads one record; what is wrong with it goes to `falha`.
RegistroKafGrupo100 LerRegistroKafGrupo100(const nlohmann::json& doc, int posicao) {
    RegistroKafGrupo100 r;
    r.linha = posicao;
    if (!doc.is_object()) {
        r.falha = "Registro ilegível.";
        return r;
    }
    const auto linha = InteiroKafGrupo100(doc, "linha");
    // The document's own line number is used when it is positive; otherwise the record's position,
    // counted from 1, stands, so failure messages can still point at it.
    if (linha && *linha > 0) r.linha = static_cast<int>(*linha);
    const auto deb = InteiroKafGrupo100(doc, "contaDebito");
    const auto cred = InteiroKafGrupo100(doc, "contaCredito");
    const auto hist = InteiroKafGrupo100(doc, "historico");
    const auto valor = ValorKafGrupo100(doc);
    // A missing, non-text or unparsable date becomes a null date, which the check below rejects.
    const auto data = doc.contains("data") && doc["data"].is_string()
                          ? fw::Data::TryParse(doc["data"].get<std::string>()).value_or(fw::Data())
                          : fw::Data();
    // One account may be zero, which makes a one-sided entry, but not both. The value must be
    // above zero. A history of 0 passes, since it means that none was given.
    if (!deb || !cred || !hist || !valor || data.IsNull() || (*deb == 0 && *cred == 0) ||
        *valor <= fw::Decimal(0)) {
        r.falha = "Registro com data, contas, histórico ou valor inválidos.";
        return r;
    }
    r.data = data;
    r.contaDebERP = *deb;
    r.contaCredERP = *cred;
    r.historicoERP = static_cast<int>(*hist);
    r.valor = *valor;
    if (doc.contains("complemento") && doc["complemento"].is_string())
        r.complemento = doc["complemento"].get<std::string>().substr(0, 250);
    return r;
}

std::int64_t ContaRelacionadaKafGrupo100(fw::Conexao& con, int empresa, int estab, std::int64_t contaERP) {
    // Zero means the side has no account and needs no lookup. A code without a mapping answers -1,
    // so the caller can tell "none given" from "not mapped".
    if (contaERP == 0) return 0;
    const auto rs = con.ExecuteQuery("SELECT CONTACTB FROM PLANOESPECPLANOERP WHERE CODIGOEMPRESA = :e AND "
                                     "CODIGOESTAB = :f AND CONTACTBERP = :c",
                                     {Variant(empresa), Variant(estab), Variant(contaERP)});
    return rs->IsEmpty() ? -1 : rs->Valor(0, 0).AsInt64();
}

int HistoricoRelacionadoKafGrupo100(fw::Conexao& con, int empresa, int estab, int historicoERP) {
    if (historicoERP == 0) return 0;
    const auto rs =
        con.ExecuteQuery("SELECT CODIGOHISTORICOMORVANE FROM RELACHISTORICOCTB WHERE CODIGOEMPRESA = "
                         ":e AND CODIGOESTAB = :f AND CODIGOHISTORICOERP = :h",
                         {Variant(empresa), Variant(estab), Variant(historicoERP)});
    return rs->IsEmpty() ? -1 : rs->Valor(0, 0).AsInt();
}

void RelacionarKafGrupo100(fw::Conexao& con, int empresa, int estab, RegistroKafGrupo100& r) {
    // A record that could not be read has no usable codes, and its first message is kept as it is.
    if (!r.falha.empty()) return;
    r.contaDeb = ContaRelacionadaKafGrupo100(con, empresa, estab, r.contaDebERP);
    r.contaCred = ContaRelacionadaKafGrupo100(con, empresa, estab, r.contaCredERP);
    r.historico = HistoricoRelacionadoKafGrupo100(con, empresa, estab, r.historicoERP);
    // All the missing mappings are gathered before the text is built, so one record can report,
    // for instance, both accounts and the history, separated by "; ".
    std::vector<std::string> faltas;
    if (r.contaDeb < 0)
        faltas.push_back(fmt::format("Conta Contábil ERP {} sem relacionamento", r.contaDebERP));
    if (r.contaCred < 0)
        faltas.push_back(fmt::format("Conta Contábil ERP {} sem relacionamento", r.contaCredERP));
    if (r.historico < 0) faltas.push_back(fmt::format("Histórico ERP {} sem relacionamento", r.historicoERP));
    for (const auto& f : faltas)
        r.falha += (r.falha.empty() ? "" : "; ") + f;
}

// Posts the records through the journal entry module: they are gathered in its data set and sent
// together by ApplyUpdates. Only called when no record failed, so no code is -1 here. `chaves`
// receives one key per record, in the records' order.
void LancarKafGrupo100(fw::Sessao& sessao, int empresa, int estab,
                       std::vector<RegistroKafGrupo100>& registros, std::vector<std::int64_t>& chaves) {
    auto& con = sessao.GetConexao();
    auto& dm = PrepararModuloLctoParaLancar(fw::PegarNomeClasseLctoCtb(true), kTagKafGrupo100);
    auto& ds = dm.CDS();
    try {
        for (const auto& r : registros) {
            ds.Append();
            const auto definir = [&ds](const char* campo, const Variant& v) {
                ds.FieldByName(campo).SetValue(v);
            };
            const auto chave = ProximaChaveLctoCtb(con, empresa);
            // The log later pairs chaves[i] with registros[i], so exactly one key has to be added
            // per record.
            chaves.push_back(chave);
            definir("CODIGOEMPRESA", Variant(empresa));
            definir("CHAVELCTOCTB", Variant(chave));
            definir("CODIGOESTAB", Variant(estab));
            // A zero code leaves the field unset instead of writing account 0; the credit account
            // and the history follow the same rule.
            if (r.contaDeb > 0) definir("CONTACTBDEB", Variant(r.contaDeb));
            if (r.contaCred > 0) definir("CONTACTBCRED", Variant(r.contaCred));
            if (r.historico > 0) definir("CODIGOHISTCTB", Variant(r.historico));
            definir("VALORLCTOCTB", Variant(r.valor));
            definir("DATALCTOCTB", Variant(r.data));
            definir("TIPOLANCAMENTO", Variant("LN"));
            if (!r.complemento.empty()) definir("COMPLHIST", Variant(r.complemento));
            // A number is taken for each record, so the entries of a document do not share one
            // transaction number.
            definir("TRANSCTB", Variant(fw::PegarProximaTransacao(con, empresa)));
            ds.Post();
        }
        dm.Provider().ApplyUpdates(ds, 0);
    } catch (...) {
        // An open edit is cancelled before the pending changes are dropped, and the module is
        // destroyed under the same name and tag it was prepared with. The rethrow keeps Importar
        // from reaching its commit.
        if (ds.EmEdicao()) ds.Cancel();
        ds.CancelUpdates();
        fw::DestruirDM(fw::PegarNomeClasseLctoCtb(true), kTagKafGrupo100);
        throw;
    }
    ds.EmptyDataSet();
    fw::DestruirDM(fw::PegarNomeClasseLctoCtb(true), kTagKafGrupo100);
}

void RegistrarLogKafGrupo100(fw::Sessao& sessao, int empresa, int estab, std::int64_t id,
                             const fw::Data& data, const std::string& status,
                             const std::vector<RegistroKafGrupo100>& registros,
                             const std::vector<std::int64_t>& chaves) {
    auto& con = sessao.GetConexao();
    // The same three values identify the document in both deletes, which clear the log of an
    // earlier attempt so that the inserts below replace it.
    const fw::Valores chave{Variant(empresa), Variant(estab), Variant(id)};
    con.ExecuteDirect(
        "DELETE FROM KAFREGISTROGRUPO100 WHERE CODIGOEMPRESA = :e AND CODIGOESTAB = :f AND IDKAF = :i",
        chave);
    con.ExecuteDirect(
        "DELETE FROM KAFARQUIVOGRUPO100 WHERE CODIGOEMPRESA = :e AND CODIGOESTAB = :f AND IDKAF = :i", chave);
    // The document date is null when no record had a readable date, and the user is null when the
    // session's user code is zero.
    con.ExecuteDirect(
        "INSERT INTO KAFARQUIVOGRUPO100 (CODIGOEMPRESA, CODIGOESTAB, IDKAF, SEQARQUIVO, DATADOCUMENTO, "
        "USUARIO, STATUSARQUIVO) VALUES (:e, :f, :i, 1, :d, :u, :s)",
        {Variant(empresa), Variant(estab), Variant(id), data.IsNull() ? Variant() : Variant(data),
         sessao.GetUsuario().codigo ? Variant(sessao.GetUsuario().codigo) : Variant(), Variant(status)});
    // Prepared once and executed for each record with new values.
    auto insercao =
        con.Preparar("INSERT INTO KAFREGISTROGRUPO100 (CODIGOEMPRESA, CODIGOESTAB, IDKAF, SEQARQUIVO, "
                     "LINHA, CHAVELCTO, DATAMODULE, STATUSREGISTRO) VALUES (:e, :f, :i, 1, :l, :c, :m, :s)");
    for (std::size_t i = 0; i < registros.size(); ++i) {
        const auto& r = registros[i];
        // `chaves` is empty when the document was not posted, so the index test leaves the entry
        // key null.
        insercao->BindTodos({Variant(empresa), Variant(estab), Variant(id), Variant(r.linha),
                             i < chaves.size() ? Variant(chaves[i]) : Variant(), Variant(kModuloKafGrupo100),
                             Variant(r.falha.empty() ? std::string(kImportadoKafGrupo100) : r.falha)});
        insercao->Executar();
    }
}

} // namespace

void TVornKafGrupo100::Importar(fw::Sessao& sessao, const nlohmann::json& documento) {
    auto& con = sessao.GetConexao();
    const int empresa = sessao.Selecao().GetParam("CodigoEmpresa").AsInt();
    const int estab = sessao.Selecao().GetParam("CodigoEstab").AsInt();
    const auto id = InteiroKafGrupo100(documento, "id");
    // An absent id reads as 0 and an unreadable one as nullopt; both are refused, because the log
    // is keyed by it.
    if (empresa == 0 || estab == 0 || !id || *id <= 0)
        throw fw::ENError("Documento do grupo de dados 100 sem identificação, empresa ou estabelecimento.");
    const auto conteudo = documento.value("conteudo", nlohmann::json());
    if (!conteudo.is_object() || !conteudo.contains("registros") || !conteudo["registros"].is_array() ||
        conteudo["registros"].empty())
        throw fw::ENError(fmt::format("O documento {} não tem registros legíveis.", *id));
    // A document already logged as imported is left alone, so receiving it twice does not post its
    // entries twice. One logged as pending goes on and is tried again, for example after the
    // missing mappings were registered.
    if (!con.ExecuteQuery(
                "SELECT 1 FROM KAFARQUIVOGRUPO100 WHERE CODIGOEMPRESA = :e AND CODIGOESTAB = :f AND IDKAF "
                "= :i AND STATUSARQUIVO = :s",
                {Variant(empresa), Variant(estab), Variant(*id), Variant(kImportadoKafGrupo100)})
             ->IsEmpty())
        return;
    std::vector<RegistroKafGrupo100> registros;
    int posicao = 0;
    for (const auto& r : conteudo["registros"])
        registros.push_back(LerRegistroKafGrupo100(r, ++posicao));
    for (auto& r : registros)
        RelacionarKafGrupo100(con, empresa, estab, r);
    int falhas = 0;
    fw::Data data;
    for (const auto& r : registros) {
        falhas += !r.falha.empty();
        // Keeps the latest date among the records. Unreadable records have a null date and do not
        // count, while records that only lack a mapping do.
        if (data.IsNull() || (!r.data.IsNull() && r.data > data)) data = r.data;
    }
    fw::Transacao transacao(con);
    std::vector<std::int64_t> chaves;
    // All or nothing: with 1 failure in 10 records none is posted, and the log below is still
    // written.
    if (falhas == 0) LancarKafGrupo100(sessao, empresa, estab, registros, chaves);
    RegistrarLogKafGrupo100(sessao, empresa, estab, *id, data,
                            falhas ? kPendenteKafGrupo100 : kImportadoKafGrupo100, registros, chaves);
    // Has to come before the throw at the end, so that the log of a pending document is kept
    // although the import reports an error.
    transacao.Confirmar();
    if (falhas == 0) return;
    std::string texto = fmt::format("{} registro(s) não importado(s)", falhas);
    for (const auto& r : registros)
        if (!r.falha.empty()) texto += fmt::format("; linha {}: {}", r.linha, r.falha);
    throw fw::ENError(texto);
}

// Accounts and history go out as stored in the entries, without the mapping to ERP codes that the
// import applies.
nlohmann::json TVornKafGrupo100::Exportar(fw::Sessao& sessao, const fw::TRecordParametrosKaf& registro) {
    const auto lctos = fw::ExecutarSQL(
        sessao.GetConexao(),
        "SELECT CHAVELCTOCTB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, "
        "COMPLHIST, VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND CODIGOESTAB "
        "= :f AND DATALCTOCTB BETWEEN :di AND :df ORDER BY DATALCTOCTB, CHAVELCTOCTB",
        {Variant(std::atoi(registro.codigoEmpresa.c_str())), Variant(std::atoi(registro.codigoEstab.c_str())),
         Variant(registro.dataInicial), Variant(registro.dataFinal)});
    auto registros = nlohmann::json::array();
    for (std::size_t i = 0; i < lctos->RecordCount(); ++i) {
        // A null code is exported as 0, the same value the import reads as "none given".
        const auto inteiro = [&](std::size_t c) {
            return lctos->Valor(i, c).IsNull() ? nlohmann::json(0)
                                               : nlohmann::json(lctos->Valor(i, c).AsInt64());
        };
        // Lines are numbered from 1 in date and key order. The value goes out as text with two
        // decimals, so 1234.5 becomes "1234.50" and no binary rounding creeps in.
        registros.push_back(
            {{"linha", i + 1},
             {"chave", inteiro(0)},
             {"data", lctos->Valor(i, 1).AsData().ToISO()},
             {"contaDebito", inteiro(2)},
             {"contaCredito", inteiro(3)},
             {"historico", inteiro(4)},
             {"complemento", lctos->Valor(i, 5).IsNull() ? "" : lctos->Valor(i, 5).AsString()},
             {"valor", lctos->Valor(i, 6).AsDecimal().Rescale(2).ToString()}});
    }
    return {{"registros", registros}};
}

// Constructing this object and the next at program start registers the two handlers under the
// group's number; nothing here calls them directly.
static const fw::RegistrarImportadorKaf importadorKafGrupo100{TVornKafGrupo100::kGrupo,
                                                              &TVornKafGrupo100::Importar};
static const fw::RegistrarExportadorKaf exportadorKafGrupo100{TVornKafGrupo100::kGrupo,
                                                              &TVornKafGrupo100::Exportar};

} // namespace vorn
