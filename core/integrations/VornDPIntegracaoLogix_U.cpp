/*
 * Turns two "|"-separated text files into accounting entries for one company. ValidarDado must run
 * first, because it leaves the resolved paths and the company and establishment codes in members
 * that ExecutarProcesso and the readers use. LerLancamentos and JuntarHistoricos do not stop at a
 * bad line: they report it in the message tree and raise a shared error counter. ExecutarProcesso
 * then picks the lot and checks the balance of each day, and a counter above zero ends the run
 * before the posting engine is even created. Database writes start after all these checks.
 */
#include "core/integrations/VornDPIntegracaoLogix_U.h"

#include "core/integrations/LeitorIntegracaoFPA.h"
#include "core/integrations/LoteIntegracao.h"
#include "entries/managerial_balances/nDMContabilizaContabil_U.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

namespace vorn {
namespace {

using fw::Variant;

// The aliases are the names that Param() looks up below, so renaming one here means renaming it
// there too. The values of pCriarLote are compared as text in ExecutarProcesso: "0" posts without
// a lot, "1" creates one and "2" uses the code in pCodigoLote.
const fw::DeclaracaoProcesso kDeclDPIntegracaoLogix{
    .caption = "Integração para Contabilidade (base Logix)",
    .itens = {{.alias = "pArquivo",
               .caption = "Arquivo para Integração",
               .hint = "Informe o caminho + nome arquivo para a integração dos lançamentos",
               .dicionario = "DICARQUIVOABRIR",
               .requerido = true,
               .filtroArquivo = "Arquivo de integração(*.txt)|*.txt|Todos|*.*"},
              {.alias = "pArquivoHist",
               .caption = "Arquivo de histórico para Integração",
               .hint = "Informe o caminho + nome arquivo para a integração dos lançamentos",
               .dicionario = "DICARQUIVOABRIR",
               .filtroArquivo = "Arquivo de integração(*.txt)|*.txt|Todos|*.*"},
              {.alias = "pCodigoEmpresa",
               .hint = "Informe a empresa deste arquivo individual",
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pCodigoEstab",
               .hint = "Informe a filial deste arquivo individual",
               .dicionario = "CODIGOESTAB",
               .requerido = true},
              {.alias = "pConciliarLcto",
               .caption = "Conciliar Lançamentos",
               .hint = "Informe SIM para inserir os lançamentos como conciliados",
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true},
              {.alias = "pCriarLote",
               .caption = "Lote para Lançamentos",
               .hint = "Selecione a opção para lotes",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "0",
               .listaValores = "Nenhum=0;Criar um automaticamente=1;Informar um lote=2"},
              {.alias = "pDescrLote",
               .caption = "Descrição Novo Lote",
               .hint = "Informe a descrição do lote a ser criado",
               .tipo = fw::TipoItemParam::Texto},
              {.alias = "pCodigoLote",
               .caption = "Código Lote",
               .hint = "Informe o código do lote cadastrado na empresa",
               .dicionario = "DICINTEIRO5"}},
    .menus = {{.categoria = "40 Utilitários\\140 Integração", .caption = "Importação de Logix", .ordem = 30}},
};

// These are minimum counts. Entries are read up to index 11 but a line with fewer than 21 fields
// is refused as another layout; for histories, 8 is just enough for the text at index 7.
constexpr std::size_t kCamposLancamentoLogix = 21;
constexpr std::size_t kCamposHistoricoLogix = 8;

// Both files go through this same split and cell cleaning, which is what lets the keys of a
// history line and an entry line compare equal.
std::vector<std::string> CamposLogix(const std::string& linha) {
    auto campos = fw::StrToStrArray(linha, "|");
    for (auto& c : campos)
        c = integracao::LimparCelulaIntegracao(c);
    return campos;
}

// Integers keep their whole part and drop a sign, as the ERP's own reader did.
std::int64_t InteiroLogix(std::string texto) {
    // Points become commas so that one search cuts at the first separator of either kind: "12.00"
    // and "12,00" both give 12. A thousands point is cut as well, so "1.234" gives 1.
    std::replace(texto.begin(), texto.end(), '.', ',');
    texto = texto.substr(0, texto.find(','));
    const auto digitos = fw::LimparStrToInteger(texto);
    // Eighteen digits fit in 64 bits, so stoll cannot overflow. Text without digits, or with more
    // than 18, becomes 0 instead of an error.
    if (digitos.empty() || digitos.size() > 18) return 0;
    return std::stoll(digitos);
}

// The first six columns have the same meaning in both files. The caller must have checked the
// field count first, since nothing here tests the size. Numeric parts compare by value, so "007"
// equals "7", while the second field stays text and must match exactly.
TVornDPIntegracaoLogix::ChaveLogix ChaveDosCamposLogix(const std::vector<std::string>& c) {
    return {static_cast<int>(InteiroLogix(c[0])),
            c[1],
            InteiroLogix(c[2]),
            InteiroLogix(c[3]),
            InteiroLogix(c[4]),
            InteiroLogix(c[5])};
}

// The framework's path error is replaced by one tied to the parameter's alias, so the user is told
// which of the two file parameters was refused.
std::filesystem::path ArquivoLogix(const std::string& texto, const char* alias) {
    try {
        return fw::CaminhoDentroDe(fw::PegarPastaDados(), fw::Trim(texto));
    } catch (const fw::ENError&) {
        throw fw::EnParam(alias, "O caminho informado deve estar dentro da pasta de dados da instalação.");
    }
}

} // namespace

TVornDPIntegracaoLogix::TVornDPIntegracaoLogix(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPIntegracaoLogix) {}

void TVornDPIntegracaoLogix::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    if (fw::Trim(Param("pArquivo").GetAsString()).empty())
        throw fw::EnParam("pArquivo", "Não foi possível encontrar este arquivo!");
    arquivo_ = ArquivoLogix(Param("pArquivo").GetAsString(), "pArquivo");
    // The test for a regular file is waived while ArquivoEnviadoAindaSemCaminho answers true for
    // this session; otherwise a missing file stops the process here.
    if (!integracao::ArquivoEnviadoAindaSemCaminho(GetSessao()) &&
        !std::filesystem::is_regular_file(arquivo_))
        throw fw::EnParam("pArquivo", "Não foi possível encontrar este arquivo!");
    // Cleared first so that an earlier validation leaves no path behind. An empty path is how
    // ExecutarProcesso knows that no history file was given. Whether the history file exists is
    // tested there, not here.
    arquivoHist_.clear();
    if (!fw::Trim(Param("pArquivoHist").GetAsString()).empty())
        arquivoHist_ = ArquivoLogix(Param("pArquivoHist").GetAsString(), "pArquivoHist");
    empresa_ = fw::InteiroOuZero(fw::Trim(Param("pCodigoEmpresa").GetAsString()));
    estab_ = fw::InteiroOuZero(fw::Trim(Param("pCodigoEstab").GetAsString()));
}

// Returns the lines that passed every check, sorted by key, and adds one to erros for each line
// refused. The result may therefore be partial, and the caller must look at erros before using it.
// The company's accounts are loaded into a set first, so testing a line's account costs no query.
std::vector<TVornDPIntegracaoLogix::LinhaLogix>
TVornDPIntegracaoLogix::LerLancamentos(const std::filesystem::path& arquivo, int no, int& erros) {
    auto& con = GetSessao().GetConexao();
    std::set<std::int64_t> contas;
    const auto plano = fw::ExecutarSQL(
        con, "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa", {Variant(empresa_)});
    for (std::size_t i = 0; i < plano->RecordCount(); ++i)
        contas.insert(plano->Valor(i, 0).AsInt64());
    std::vector<LinhaLogix> linhas;
    // Returns nothing, so "return erro(...)" leaves the callback for the current line and the
    // reading goes on. One run can thus list the bad lines of the whole file.
    auto erro = [&](std::size_t numero, const std::string& texto) {
        ++erros;
        MsgTree(fw::TipoMensagem::Erro, fmt::format("Linha {}: {}", numero, texto), no);
    };
    Progresso().Texto("Carrega Lançamentos Contábeis...");
    integracao::LerLinhasArquivoIntegracao(arquivo, [&](std::size_t numero,
                                                        std::optional<std::string> linha) {
        // Cancelling is polled once per thousand lines. Nothing has been written at this stage, so
        // leaving by exception needs no undo.
        if (numero % 1000 == 0) VerificarCancelamento();
        // A line without a value is one the reader gave up on for its length; it must be tested
        // before the dereference below.
        if (!linha) return erro(numero, "Linha longa demais: o arquivo não está no leiaute do Logix.");
        if (integracao::EhLinhaEmBrancoIntegracao(*linha)) return;
        const auto c = CamposLogix(*linha);
        // Passing this check makes every index used below, up to 11, valid.
        if (c.size() < kCamposLancamentoLogix)
            return erro(numero,
                        fmt::format("O lançamento deve ter {} campos separados por \"|\"; a linha tem {}.",
                                    kCamposLancamentoLogix, c.size()));
        LinhaLogix l;
        l.chave = ChaveDosCamposLogix(c);
        const auto conta = integracao::LerValorIntegracao(c[6]);
        // The value parser also takes fractions, so any separator is refused in an account:
        // "1101.5" would otherwise lose its fraction in the conversion to an integer.
        if (!conta || c[6].find_first_of(".,") != std::string::npos)
            return erro(numero, "Conta contábil inválida: " + c[6]);
        l.conta = conta->ToInt64();
        if (!contas.count(l.conta))
            return erro(numero, "Conta contábil não cadastrada no plano da empresa: " + c[6]);
        const auto data = integracao::LerDataIntegracao(c[7]);
        if (!data) return erro(numero, "Data do lançamento inválida: " + c[7]);
        l.data = *data;
        const auto valor = integracao::LerValorIntegracao(c[8]);
        if (!valor) return erro(numero, "Valor do lançamento inválido: " + c[8]);
        l.valor = *valor;
        // The history code is not checked here, and a blank field becomes 0.
        l.historico = static_cast<int>(InteiroLogix(c[10]));
        // The comparison is exact: a lower-case "d" is refused. Past this point the field has one
        // character, so front() is valid.
        if (c[11] != "D" && c[11] != "C") return erro(numero, "Tipo do lançamento deve ser D ou C: " + c[11]);
        l.tipo = c[11].front();
        linhas.push_back(std::move(l));
    });
    // The stable sort keeps lines of equal key in file order. JuntarHistoricos relies on this to
    // give the texts to the first line of an entry as the file has it.
    std::stable_sort(linhas.begin(), linhas.end(),
                     [](const LinhaLogix& a, const LinhaLogix& b) { return a.chave < b.chave; });
    return linhas;
}

// Needs the lines already sorted by LerLancamentos. The map holds positions in linhas, so the
// vector must not grow, shrink or be reordered while the histories are read.
void TVornDPIntegracaoLogix::JuntarHistoricos(const std::filesystem::path& arquivo,
                                              std::vector<LinhaLogix>& linhas, int no, int& erros) {
    // The first line of each key, in key order, takes the texts.
    std::map<ChaveLogix, std::size_t> primeira;
    // emplace does not replace an existing key, so the lowest position stays: keys A, A, B give A
    // at 0 and B at 2.
    for (std::size_t i = 0; i < linhas.size(); ++i)
        primeira.emplace(linhas[i].chave, i);
    Progresso().Texto("Junta Históricos e Lançamentos...");
    integracao::LerLinhasArquivoIntegracao(arquivo, [&](std::size_t numero,
                                                        std::optional<std::string> linha) {
        if (numero % 1000 == 0) VerificarCancelamento();
        // Errors in the history file raise the same counter as those of the entries, so one bad
        // history line cancels the whole import.
        if (!linha) {
            ++erros;
            MsgTree(fw::TipoMensagem::Erro, fmt::format("Histórico, linha {}: linha longa demais.", numero),
                    no);
            return;
        }
        if (integracao::EhLinhaEmBrancoIntegracao(*linha)) return;
        const auto c = CamposLogix(*linha);
        if (c.size() < kCamposHistoricoLogix) {
            ++erros;
            MsgTree(fw::TipoMensagem::Erro,
                    fmt::format("Histórico, linha {}: o histórico deve ter {} campos separados por \"|\".",
                                numero, kCamposHistoricoLogix),
                    no);
            return;
        }
        const auto achou = primeira.find(ChaveDosCamposLogix(c));
        // A history whose key matches no accepted entry line is passed over without an error.
        if (achou == primeira.end()) return;
        auto& obs = linhas[achou->second].observacao;
        // Several history lines of one key are joined in file order with a space: "Pagamento" and
        // then "parcela 2" give "Pagamento parcela 2". Trim removes the leading space of the first
        // text, and an empty text changes nothing.
        obs = fw::Trim(obs + " " + c[7]);
    });
}

// Runs the import from reading to commit. Cancelling and parameter errors mark the company's node
// as failed and are thrown on; other exceptions are shown to the user and end here. Errors in the
// file are no exceptions: they end the run by a plain return.
void TVornDPIntegracaoLogix::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& con = GetSessao().GetConexao();
    const auto nome = fw::ExecutarSQL(con, "SELECT NOMEEMPRESA FROM EMPRESA WHERE CODIGOEMPRESA = :pEmpresa",
                                      {Variant(empresa_)});
    // This node is the parent of the messages that follow and the one marked as failed. The code
    // is padded to four digits, so company 12 shows as "0012"; an unknown company shows an empty
    // name.
    const int no = MsgTree(
        fw::TipoMensagem::Titulo,
        fmt::format("{:04d} - {}", empresa_, nome->RecordCount() ? nome->Valor(0, 0).AsString() : ""));
    try {
        const auto cfg = fw::ExecutarSQL(
            con, "SELECT UTILLOTE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pEmpresa", {Variant(empresa_)});
        const bool usaLote = cfg->RecordCount() > 0 && cfg->Valor(0, 0).AsString() == "1";
        // The four steps are one after the entries, one after the histories and two after the
        // commit.
        Progresso().Iniciar(4, "Importando Lançamentos Contábeis...");
        int erros = 0;
        auto linhas = LerLancamentos(arquivo_, no, erros);
        Progresso().Avancar();
        if (!arquivoHist_.empty() && std::filesystem::is_regular_file(arquivoHist_))
            JuntarHistoricos(arquivoHist_, linhas, no, erros);
        Progresso().Avancar();
        // The lot.
        const auto criar = fw::Trim(Param("pCriarLote").GetAsString());
        // -1 stands for no lot and is turned into 0 when the entries are filled in.
        std::int64_t lote = -1;
        std::string origem = "IP";
        if (criar == "1") {
            // Only the number is fetched here; the lot itself is written inside the transaction,
            // together with its entries.
            lote = integracao::ProximoLoteIntegracao(GetSessao(), empresa_);
        } else if (criar == "2") {
            const auto codigo = fw::InteiroOuZero(fw::Trim(Param("pCodigoLote").GetAsString()));
            // A lot without an origin code counts as not registered, because that code replaces
            // the default origin on every entry posted to the lot.
            const auto existente =
                fw::ExecutarSQL(con,
                                "SELECT CODIGOORIGLCTOCTB FROM LOTECTB WHERE CODIGOEMPRESA = :pEmpresa "
                                "AND CODIGOLOTECTB = :pLote AND CODIGOORIGLCTOCTB IS NOT NULL",
                                {Variant(empresa_), Variant(codigo)});
            if (existente->RecordCount() == 0)
                throw fw::EnParam("pCriarLote", "O lote informado não esta cadastrado!");
            lote = codigo;
            origem = existente->Valor(0, 0).AsString();
        }
        if (lote != -1 && !usaLote)
            throw fw::EnParam("pCriarLote", "Esta empresa não está configurada para usar lotes!");
        // Each day's one-sided lines must balance, as in the integration file import.
        std::map<fw::Data, fw::Decimal> diferencas;
        // Debits add and credits subtract: a debit of 100.00 with credits of 60.00 and 40.00 on
        // one day ends at zero, while a debit of 100.00 with a credit of 90.00 leaves 10.00 and
        // refuses the file.
        for (const auto& l : linhas)
            diferencas[l.data] = diferencas[l.data] + (l.tipo == 'D' ? l.valor : -l.valor);
        for (const auto& [data, dif] : diferencas)
            if (!dif.IsZero()) {
                // Lines refused while reading are not in these sums, so one bad line can also
                // bring up a difference for its day.
                ++erros;
                MsgTree(fw::TipoMensagem::Erro,
                        fmt::format("Existe uma diferença de {} nos valores do dia {} !",
                                    fw::FormatFloat("#,##0.00", dif), data.ToString()),
                        no);
            }
        // Last gate before the posting engine. A file with no entries and no errors is also
        // treated as a failure, with its own message.
        if (erros > 0 || linhas.empty()) {
            MsgTree(fw::TipoMensagem::Erro,
                    linhas.empty() && erros == 0 ? "Nenhum lançamento no arquivo." : "Operação Cancelada!",
                    no);
            GetMsgTreeLista().MarcarFalha(no);
            return;
        }
        TnDMContabilizaContabil motor(GetSessao());
        motor.SetMsgExibir(true);
        motor.SetConciliarAuto(Param("pConciliarLcto").GetAsString() == "1");
        motor.SetMsgTreeLista(&GetMsgTreeLista());
        motor.SetMsgItem(no);
        // The total and the first and last dates start empty and are gathered in the loop below.
        // They are used only when a new lot is created.
        integracao::LoteIntegracao dadosLote{.empresa = empresa_,
                                             .codigo = lote,
                                             .descricao = Param("pDescrLote").GetAsString(),
                                             .origem = origem};
        auto& ds = motor.cdsLctoCtb();
        std::int64_t chave = 0;
        for (const auto& l : linhas) {
            ds.Append();
            ds.FieldByName("CodigoEmpresa").SetValue(Variant(empresa_));
            // A running number from 1, in key order, tells the rows of this dataset apart.
            ds.FieldByName("ChaveLctoCtb").SetValue(Variant(++chave));
            ds.FieldByName("CodigoEstab").SetValue(Variant(estab_));
            ds.FieldByName("CodigoLoteCtb").SetValue(Variant(lote == -1 ? std::int64_t{0} : lote));
            ds.FieldByName("DataLctoCtb").SetValue(Variant(l.data));
            ds.FieldByName("CodigoOrigLctoCtb").SetValue(Variant(origem));
            // Each row carries one side: a debit line on account 1101 gives debit 1101 and credit
            // 0.
            ds.FieldByName("ContaCtbDeb").SetValue(Variant(l.tipo == 'D' ? l.conta : std::int64_t{0}));
            ds.FieldByName("ContaCtbCred").SetValue(Variant(l.tipo == 'C' ? l.conta : std::int64_t{0}));
            ds.FieldByName("CodigoHistCtb").SetValue(Variant(l.historico));
            if (!l.observacao.empty()) ds.FieldByName("ComplHist").SetValue(Variant(l.observacao));
            ds.FieldByName("ValorLctoCtb").SetValue(Variant(l.valor));
            ds.Post();
            dadosLote.valor = dadosLote.valor + l.valor;
            // The lines are sorted by key, not by date, so the period has to be found by comparing
            // each one. The null test comes first because both dates start without a value.
            if (dadosLote.inicio.IsNull() || l.data < dadosLote.inicio) dadosLote.inicio = l.data;
            if (dadosLote.fim.IsNull() || l.data > dadosLote.fim) dadosLote.fim = l.data;
        }
        VerificarCancelamento();
        Progresso().Texto("Salvando os Dados...");
        // Declared before the transaction, so it is destroyed after it and the company stays
        // selected for the whole write.
        const integracao::EscopoEmpresaIntegracao escopo(GetSessao(), empresa_);
        fw::Transacao transacao(con);
        // The lot goes in before the entries that refer to it. If posting throws, the transaction
        // is left without Confirmar and neither stays.
        if (criar == "1") integracao::GravarLoteIntegracao(GetSessao(), dadosLote);
        motor.Contabilizar();
        transacao.Confirmar();
        Progresso().Avancar(2);
    } catch (const fw::EnOperacaoCancelada&) {
        // "Cancelar" pressed: nothing was saved.
        MsgTree(fw::TipoMensagem::Erro, "Operação Cancelada!", no);
        GetMsgTreeLista().MarcarFalha(no);
        throw;
    } catch (const fw::EnParam&) {
        // No message is added here, because the exception thrown on carries the text and the
        // parameter it belongs to.
        GetMsgTreeLista().MarcarFalha(no);
        throw;
    } catch (const std::exception& e) {
        GetMsgTreeLista().MarcarFalha(no);
        Msg(fw::TipoMensagem::Erro, fw::TextoErroParaUsuario(e));
        Msg(fw::TipoMensagem::Erro, "Verifique a empresa com problema!");
    }
}

// Registers the class and its menu actions when the program loads. The declaration is defined
// earlier in this same file, so it is already built when this object is.
static const fw::RegistrarClasse<TVornDPIntegracaoLogix> regDPIntegracaoLogix{
    "TVornDPIntegracaoLogix", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPIntegracaoLogix, "TVornDPIntegracaoLogix")};

} // namespace vorn
