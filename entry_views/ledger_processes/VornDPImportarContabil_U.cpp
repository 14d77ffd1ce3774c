/*
 * Imports accounting entries from one file through a layout and, when a second layout is given,
 * the managerial lines mixed among them. Layouts are loaded and their modules checked first, then
 * everything is written in one transaction, chunk by chunk. With one layout the item reads the
 * file itself; with two, ImportarGerencial walks the records in file order, because a line takes
 * values from the entry before it. Item 0 of the manager is the entry layout and item 1 the
 * managerial one, so the order of the AddNew calls matters. Refused records are reported during
 * reading and judged before the commit.
 */
#include "entry_views/ledger_processes/VornDPImportarContabil_U.h"

#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/managerial_balances/LotesSaldoCtbGravacao.h"
#include "entries/managerial_balances/VornDMLctoGer_U.h"
#include "framework/base/Texto.h"
#include "framework/data/AplicacaoSemSavepointPorLinha.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnGerenteImportacao.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <optional>
#include <typeinfo>
#include <utility>

namespace vorn {
namespace {

// The entry and line modules' row hooks only write to the database, so a save undone may run again: without
// a savepoint per row unless a row fails.
void SalvarImportarContabil(fw::TnDMClientDataSet& dm) {
    fw::AplicarSemSavepointPorLinha(
        dm.GetSessao().GetConexao(), {&dm.Provider()}, [&dm] { dm.Salvar(); }, [&dm] { dm.Salvar(); });
}

// A chunk's managerial lines after its entries: an entry's key is known once it is written.
fw::GravacaoEmLotes::Salvar SalvarLoteImportarContabil(TVornDMLctoGer* ger) {
    if (!ger) return SalvarImportarContabil;
    return [ger](fw::TnDMClientDataSet& lcto) {
        SalvarImportarContabil(lcto);
        SalvarImportarContabil(*ger);
        // Reached only when both saves returned; an exception from either leaves the managerial
        // rows where they are.
        ger->EsvaziarSalvos();
    };
}

// The managerial layout is the one item not required: leaving it blank selects the import of
// entries alone.
const fw::DeclaracaoProcesso kDeclDPImportarContabil{
    .caption = "Importação Contabilidade",
    .itens = {{.alias = "pLeiauteLcto",
               .caption = "Leiaute do contábil",
               .dicionario = "DICARQUIVOABRIR",
               .requerido = true,
               .filtroArquivo = "Leiaute de importação (*.nli)|*.nli|Todos|*.*"},
              {.alias = "pLeiauteGer",
               .caption = "Leiaute do gerencial",
               .dicionario = "DICARQUIVOABRIR",
               .filtroArquivo = "Leiaute de importação (*.nli)|*.nli|Todos|*.*"},
              {.alias = "pArquivo", .caption = "Arquivo", .dicionario = "DICARQUIVOABRIR", .requerido = true},
              {.alias = "pGerarGerencial",
               .caption = "Gerar gerencial automaticamente",
               .dicionario = "DICSIMNAO",
               .padrao = "1",
               .requerido = true},
              {.alias = "pPermitirErros",
               .caption = "Permitir erros",
               .hint = "Mesmo que algum registro não for importados importar os demais",
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true}},
    .menus = {{.categoria = "40 Utilitários\\30 Banco de Dados",
               .caption = "Importação Lançamentos Contábeis e Gerenciais",
               .ordem = 90}},
};

// Same fields, in the same order, as the Locate call in ImportarGerencial; change both together.
constexpr const char* kChaveGerImportarContabil[] = {"CODIGOEMPRESA", "CHAVELCTOCTB", "NATURLCTOCTB",
                                                     "CODIGOCENTROCUSTO"};

// Until CriarDM runs the item has no module, so the class name comes from the layout and messages
// can still name it.
std::string ClasseDoModuloImportarContabil(fw::TnItemImportacao& item) {
    return item.DM() ? item.DM()->NomeClasse() : item.ClasseModulo();
}

} // namespace

TVornDPImportarContabil::TVornDPImportarContabil(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPImportarContabil) {}

// Must run before the transaction is confirmed: with errors not allowed, a single refused record
// throws and the commit is never reached. With errors allowed it does nothing, and
// ExecutarProcesso reports the count as a warning.
void TVornDPImportarContabil::ConferirErros(fw::TnItemImportacao& item) const {
    if (!permitirErros_ && item.RegistrosComErro() > 0)
        throw fw::ENError("Problema em gravar " + ClasseDoModuloImportarContabil(item));
}

void TVornDPImportarContabil::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    fw::TnGerenteImportacao gerente(GetSessao());
    auto& itemLcto = gerente.AddNew();
    itemLcto.LoadLayoutFromFile(Param("pLeiauteLcto").GetAsString());
    // Trimmed so that a path of only spaces counts as no managerial layout.
    const auto leiauteGer = fw::Trim(Param("pLeiauteGer").GetAsString());
    const bool gerencial = !leiauteGer.empty();
    if (gerencial) {
        gerente.AddNew().LoadLayoutFromFile(leiauteGer);
        gerente.ValidarIdentificadorRegistro();
    }
    permitirErros_ = Param("pPermitirErros").GetAsString() == "1";

    auto& progresso = Progresso();
    progresso.Iniciar(0, "Importando...");
    gerente.OnProgress = [&progresso](bool ignorar, std::int64_t total, std::int64_t posicao) {
        if (!ignorar && total > 0) progresso.Parcial(posicao, total, "Importando...");
    };
    gerente.OnMessage = [this](fw::TnItemImportacao& item, int tipo, const std::string& texto) {
        Msg(tipo, ClasseDoModuloImportarContabil(item) + ": " + texto);
    };
    gerente.OnError = [this](fw::TnItemImportacao& item, std::int64_t indice, const std::string&,
                             const std::string& campo, const std::exception& erro) {
        // The index counts from zero, so index 0 is shown as "linha 1".
        auto texto =
            fmt::format("{}: linha {}: {}", ClasseDoModuloImportarContabil(item), indice + 1, erro.what());
        if (!campo.empty()) texto += " (campo " + campo + ")";
        Msg(fw::TipoMensagem::Erro, std::move(texto));
    };

    // The layout must name the journal-entry class in use before anything is created from it.
    if (!fw::MesmoNomeClasse(itemLcto.ClasseModulo(), fw::PegarNomeClasseLctoCtb()))
        throw fw::ENError("O módulo do leiaute contabil não é compativel.");
    // The name compared above is only text from the layout; the cast proves that the created
    // object really is the entry module before its own methods are used.
    auto* lcto = dynamic_cast<TVornDMLctoCtb*>(&itemLcto.CriarDM());
    if (!lcto) throw fw::ENError("O módulo do leiaute contabil não é compativel.");
    lcto->SetPodeLancarGerencial(Param("pGerarGerencial").GetAsString() == "1");

    TVornDMLctoGer* ger = nullptr;
    if (gerencial) {
        ger = dynamic_cast<TVornDMLctoGer*>(&gerente.GetItems(1).CriarDM());
        if (!ger) throw fw::ENError("O módulo do leiaute gerencial não é compatível.");
    }

    // Cancelling returns before the transaction opens, so no entry has been read or written, and
    // the process ends with a warning instead of an exception.
    if (!gerente.ShowParams()) {
        Msg(fw::TipoMensagem::Aviso, "Importação cancelada.");
        return;
    }

    auto& con = GetSessao().GetConexao();
    {
        // Also with errors allowed the write is one transaction: the entries that passed and their lines.
        fw::Transacao transacao(con);
        fw::GravacaoEmLotes lotes(*lcto, SalvarLoteImportarContabil(ger), linhasPorLote_);
        lotes.Participar(std::make_unique<LotesSaldoCtbGravacao>());
        const fw::ModoGravacaoEmLote lctoEmLote(*lcto);
        // Optional because the guard must live until the end of the block, yet exists only when
        // there is a managerial module. Being declared after the transaction, both guards and the
        // chunks are destroyed before it.
        std::optional<fw::ModoGravacaoEmLote> gerEmLote;
        if (ger) gerEmLote.emplace(*ger);
        if (gerencial) {
            ImportarGerencial(gerente, lotes);
        } else {
            itemLcto.ImportarArquivo(Param("pArquivo").GetAsString(), lotes);
            ConferirErros(itemLcto);
        }
        transacao.Confirmar();
    }
    // Totals add up both layouts: 10 entries and 25 managerial lines are reported as 35 records.
    int importados = 0;
    int comErro = 0;
    for (int i = 0; i < gerente.GetCount(); ++i) {
        importados += gerente.GetItems(i).RegistrosImportados();
        comErro += gerente.GetItems(i).RegistrosComErro();
    }
    if (comErro > 0) Msg(fw::TipoMensagem::Aviso, fmt::format("{} registro(s) não importado(s).", comErro));
    Msg(fw::TipoMensagem::Sucesso,
        fmt::format("Importação concluída: {} registro(s) importado(s).", importados));
}

// Expects both modules to exist already, since they are used without a check. An entry record is
// posted and stays the current row of dsLcto; the line records after it read their values from
// that row.
void TVornDPImportarContabil::ImportarGerencial(fw::TnGerenteImportacao& gerente,
                                                fw::GravacaoEmLotes& lotes) {
    auto& itemLcto = gerente.GetItems(0);
    auto& itemGer = gerente.GetItems(1);
    auto& lcto = *itemLcto.DM();
    auto* ger = dynamic_cast<TVornDMLctoGer*>(itemGer.DM());
    // Throws before the file is opened when the layout lacks a field needed to work out the
    // account.
    const auto posicao = [&itemGer](std::string_view nome) {
        for (int i = 0; i < itemGer.GetFieldCount(); ++i)
            if (fw::MesmoTexto(itemGer.GetFields(i).GetFieldName(), nome)) return i;
        throw fw::ENError(fmt::format("O leiaute gerencial não tem o campo {}.", nome));
    };
    const int posNatureza = posicao("NATURLCTOCTB");
    const int posConta = posicao("CONTACTB");
    auto& dsLcto = lcto.CDS();
    auto& dsGer = ger->CDS();
    // The entry field each managerial field of kind Lcto reads.
    std::vector<fw::TnField*> doLcto;
    // The account gets no source here because its entry field depends on the side of each line. A
    // field whose name the entry lacks also gets none and ends up null if its kind is Lancamento.
    for (int i = 0; i < itemGer.GetFieldCount(); ++i)
        doLcto.push_back(i == posConta ? nullptr : dsLcto.FindField(itemGer.GetFields(i).GetFieldName()));
    fw::TnField* contaDeb = dsLcto.FindField("CONTACTBDEB");
    fw::TnField* contaCred = dsLcto.FindField("CONTACTBCRED");
    std::vector<int> posChave;
    for (const char* nome : kChaveGerImportarContabil) {
        // A key field missing from the layout stays at -1 instead of throwing; every line is then
        // appended, never matched to an existing row.
        int p = -1;
        for (int i = 0; i < itemGer.GetFieldCount(); ++i)
            if (fw::MesmoTexto(itemGer.GetFields(i).GetFieldName(), nome)) p = i;
        posChave.push_back(p);
    }

    itemLcto.AntesImportar();
    itemGer.AntesImportar();
    itemLcto.AbrirArquivo(Param("pArquivo").GetAsString());
    try {
        // A line follows the entry read before it: after a refused entry its lines have no entry.
        bool lctoRecusado = false;
        // A posted entry joins its chunk once its lines are read: they take its values.
        bool lctoPendente = false;
        std::vector<fw::Variant> valores(static_cast<std::size_t>(itemGer.GetFieldCount()));
        while (auto* item = gerente.Next()) {
            if (item == &itemLcto) {
                // For records E1, L1, L2, E2, entry E1 is reported only when E2 arrives. Reporting
                // it at its own Post could close a chunk between E1 and its lines. This stands
                // outside the try, so a failure while saving a chunk stops the import instead of
                // counting as a refusal of E2.
                if (std::exchange(lctoPendente, false)) lotes.LinhaPostada();
                try {
                    itemLcto.Next();
                    if (dsLcto.EmEdicao()) dsLcto.Cancel();
                    dsLcto.Append();
                    for (int i = 0; i < itemLcto.GetFieldCount(); ++i)
                        itemLcto.GetFields(i).ValorParaCampo(dsLcto);
                    dsLcto.Post();
                    itemLcto.ContarImportado();
                    lctoRecusado = false;
                    lctoPendente = true;
                } catch (const fw::EAbort&) {
                    // An abort ends the whole import; it is not recorded as a refused record.
                    throw;
                } catch (const std::exception& erro) {
                    if (dsLcto.EmEdicao()) dsLcto.Cancel();
                    gerente.RegistrarErro(itemLcto, erro);
                    // After the cancel, dsLcto may still stand on an earlier entry; without this
                    // flag the following lines would attach to that one.
                    lctoRecusado = true;
                }
                continue;
            }
            if (lctoRecusado) {
                // Each orphan line is registered too: a refused entry with 3 lines gives 4 errors.
                gerente.RegistrarErro(itemGer,
                                      fw::ENError("O lançamento contábil desta linha não foi importado."));
                continue;
            }
            std::string campoAtual;
            try {
                itemGer.Next();
                // A line that comes before any entry finds dsLcto empty, and its entry values
                // become null.
                const bool temLcto = !dsLcto.IsEmpty();
                for (int i = 0; i < itemGer.GetFieldCount(); ++i) {
                    auto& campo = itemGer.GetFields(i);
                    const auto* origem = doLcto[static_cast<std::size_t>(i)];
                    valores[static_cast<std::size_t>(i)] =
                        campo.Fonte() == fw::FonteCampoImportacao::Lancamento
                            ? (origem && temLcto ? origem->Value() : fw::Variant())
                            : campo.Valor();
                }
                const auto& natureza = valores[static_cast<std::size_t>(posNatureza)];
                // Only -1 selects the credit account; 1, null or any other value takes
                // CONTACTBDEB. The result replaces whatever the layout gave for CONTACTB, so this
                // must follow the loop that fills the values.
                const bool credito = !natureza.IsNull() && natureza.AsInt64() == -1;
                const auto* conta = credito ? contaCred : contaDeb;
                valores[static_cast<std::size_t>(posConta)] =
                    conta && temLcto ? conta->Value() : fw::Variant();

                if (dsGer.EmEdicao()) dsGer.Cancel();
                std::vector<fw::Variant> chave;
                bool chaveCompleta = true;
                for (int p : posChave) {
                    if (p < 0 || valores[static_cast<std::size_t>(p)].IsNull()) chaveCompleta = false;
                    chave.push_back(p < 0 ? fw::Variant() : valores[static_cast<std::size_t>(p)]);
                }
                // A second record with the same company, entry, side and cost centre edits the
                // first one's row instead of adding another. An incomplete key can't be compared,
                // so that line is appended.
                if (chaveCompleta && !dsGer.IsEmpty() &&
                    dsGer.Locate("CODIGOEMPRESA;CHAVELCTOCTB;NATURLCTOCTB;CODIGOCENTROCUSTO", chave))
                    dsGer.Edit();
                else
                    dsGer.Append();
                for (int i = 0; i < itemGer.GetFieldCount(); ++i) {
                    auto& campo = itemGer.GetFields(i);
                    const auto& valor = valores[static_cast<std::size_t>(i)];
                    // Null values are skipped, so an edited row keeps what it had and a new one
                    // keeps what Append gave it.
                    if (campo.GetFieldIndex() < 0 || valor.IsNull()) continue;
                    auto& f = dsGer.Fields()[static_cast<std::size_t>(campo.GetFieldIndex())];
                    if (f.ReadOnly()) continue;
                    campoAtual = f.Nome();
                    f.SetValorInformado(valor);
                }
                // Cleared so that an error raised by Post isn't blamed on the last field set.
                campoAtual.clear();
                dsGer.Post();
                itemGer.ContarImportado();
            } catch (const fw::EAbort&) {
                throw;
            } catch (const std::exception& erro) {
                if (dsGer.EmEdicao()) dsGer.Cancel();
                gerente.RegistrarErro(itemGer, erro, campoAtual);
            }
        }
        // The last entry has no following entry to report it, so it joins its chunk here, before
        // the chunks are concluded.
        if (lctoPendente) lotes.LinhaPostada();
        lotes.Concluir();
        itemLcto.DepoisImportar();
        itemGer.DepoisImportar();
    } catch (...) {
        itemLcto.FecharArquivo();
        throw;
    }
    itemLcto.FecharArquivo();
    // Checked after the whole file is read, so every refused record has been reported before the
    // throw. If both layouts have errors, the exception names the entry module.
    ConferirErros(itemLcto);
    ConferirErros(itemGer);
}

// Registers the class by name at program start. The declaration it uses is defined earlier in the
// same file, so it is already initialised.
static const fw::RegistrarClasse<TVornDPImportarContabil> registroDPImportarContabil{
    "TVornDPImportarContabil", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPImportarContabil, "TVornDPImportarContabil")};

} // namespace vorn
