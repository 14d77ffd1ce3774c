#include "core/rural_cash_book/VornDPImportacaoNFeLCDPR_U.h"

#include "core/rural_cash_book/CamposRateioLCDPR.h"
#include "core/rural_cash_book/GravacaoRateioLCDPR.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/base/Zip.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/TnUtilMunicipio.h"
#include "framework/siblings/TnUtilPessoa.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <optional>

namespace vorn {
namespace {

fw::CampoResultado TextoNFeLCDPR(const char* nome, int tamanho, const char* caption = "") {
    return {.nome = nome, .tipo = fw::TipoCampo::String, .tamanho = tamanho, .caption = caption};
}

const fw::DeclaracaoProcesso kDeclDPImportacaoNFeLCDPR{
    .caption = "Importação NF-e",
    .itens =
        {{.alias = "pDataInicial",
          .caption = "Data Inicial",
          .tipo = fw::TipoItemParam::Data,
          .dicionario = "DICDATA",
          .requerido = true},
         {.alias = "pDataFinal",
          .caption = "Data Final",
          .tipo = fw::TipoItemParam::Data,
          .dicionario = "DICDATA",
          .requerido = true},
         {.alias = "pCodigoEmpresa", .caption = "Empresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
         {.alias = "pCodigoEstab", .caption = "Filial", .dicionario = "CODIGOESTAB", .requerido = true},
         {.alias = "pDiretorio", .caption = "Diretório dos XMLs", .tipo = fw::TipoItemParam::Texto},
         {.alias = "pArquivo",
          .caption = "Arquivo XML",
          .tipo = fw::TipoItemParam::ArquivoAbrir,
          .dicionario = "DICARQUIVOABRIR",
          .filtroArquivo = "Arquivo XML|*.xml|Todos|*.*"}},
    .resultados =
        {{.nome = TVornDPImportacaoNFeLCDPR::kNotas,
          .campos = {InteiroRateioLCDPR("CODIGOEMPRESA"),
                     InteiroRateioLCDPR("CODIGOESTAB"),
                     InteiroRateioLCDPR("SEQ"),
                     InteiroRateioLCDPR("TIPONF"),
                     ChaveRateioLCDPR("NUMERODOCUMENTO", "Nº Documento"),
                     TextoNFeLCDPR("CNPJEMITENTE", 18, "CNPJ Emitente"),
                     TextoNFeLCDPR("NOMEEMITENTE", 80, "Emitente"),
                     TextoNFeLCDPR("CNPJDESTINATARIO", 18, "CNPJ Destinatário"),
                     TextoNFeLCDPR("NOMEDESTINATARIO", 80, "Destinatário"),
                     TextoNFeLCDPR("NATUREZAOPERACAO", 50, "Natureza da Operação"),
                     {.nome = "DATAEMISSAO", .tipo = fw::TipoCampo::Date, .caption = "Data Emissão"},
                     TextoNFeLCDPR("DESCRICAOPRODUTO", 300, "Produtos"),
                     ChaveRateioLCDPR("CONTACTBDEB", "Conta Débito"),
                     ChaveRateioLCDPR("CONTACTBCRED", "Conta Crédito"),
                     InteiroRateioLCDPR("CODIGOHISTCTB", "Histórico"),
                     TextoNFeLCDPR("COMPLHIST", 300, "Complemento"),
                     fw::CampoValorResultado("VALOR", "Valor"),
                     InteiroRateioLCDPR("CODIGOOPERACAOLCDPR", "Operação do Produtor Rural"),
                     ChaveRateioLCDPR("CODIGOPESSOAEMIT"),
                     ChaveRateioLCDPR("CODIGOPESSOADEST"),
                     InteiroRateioLCDPR("TEMALTERACAO"),
                     TextoNFeLCDPR("CHAVEACESSO", 44, "Chave de Acesso"),
                     TextoNFeLCDPR("ARQUIVO", 255, "Arquivo")},
          .totaisGrade = false,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar", .campoEstilo = "TEMALTERACAO"}},
         {.nome = TVornDPImportacaoNFeLCDPR::kRateio,
          .campos =
              {InteiroRateioLCDPR("CODIGOEMPRESACONTA"),
               InteiroRateioLCDPR("CODIGOEMPRESA", "Empresa"),
               InteiroRateioLCDPR("CODIGOESTAB", "Filial"),
               InteiroRateioLCDPR("SEQ"),
               InteiroRateioLCDPR("SEQDET"),
               {.nome = "CODIGOPESSOA", .caption = "Contraparte", .dicionario = "CODIGOPESSOA"},
               {.nome = "PERCENTUAL",
                .tipo = fw::TipoCampo::FMTBcd,
                .tamanho = 18,
                .escala = 2,
                .caption = "Percentual Contraparte",
                .formato = "#,##0.00"},
               ChaveRateioLCDPR("CONTACTBDEB", "Debite"),
               ChaveRateioLCDPR("CONTACTBCRED", "Credite"),
               fw::CampoValorResultado("VALOR", "Valor"),
               InteiroRateioLCDPR("CODIGOIMOVEL"),
               TextoNFeLCDPR("NOMEIMOVEL", 50, "Imóvel"),
               {.nome = "TIPODOCUMENTO", .caption = "Tipo Documento", .dicionario = "TIPODOCUMENTOQ100"},
               InteiroRateioLCDPR("TIPOLANCAMENTOLCDPR", "Tipo Lançamento LCDPR"),
               {.nome = "ORIGEMRECURSO", .caption = "Origem Recurso", .dicionario = "ORIGEMRECURSOQ100"},
               {.nome = "CODIGOCONTABANCARIA",
                .caption = "Conta Bancária",
                .dicionario = "CODIGOCONTABANCARIA"},
               InteiroRateioLCDPR("TEMALTERACAO")},
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar"}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "00 Áreas de Trabalho\\05 Produtor Rural\\03 Lançamentos",
               .caption = "Importação NF-e",
               .ordem = 7,
               .classeAreaTrabalho = "TVornDPAreaTrabalhoProdutorRural"}},
};

std::string DigitosDocNFe(std::string_view s) {
    std::string d;
    for (const char c : s)
        if (std::isdigit(static_cast<unsigned char>(c))) d += c;
    return d;
}
std::string NomeParteNFe(std::int64_t codigo, const std::string& nome) {
    return (codigo != 0 ? std::to_string(codigo) : std::string("(novo)")) + " - " + nome;
}

} // namespace

TVornDPImportacaoNFeLCDPR::TVornDPImportacaoNFeLCDPR(fw::Sessao& s)
    : TVornDPGerarRateioLancamentoBase(s, kDeclDPImportacaoNFeLCDPR) {
    CriarTab("tabNFe", "Notas Fiscais");
    SetActionGravar(true);
    AddAction("actGerarRateioNFe", "Gerar Rateio", [this](fw::TnAction&) {
        GerarRateio();
    }).SetHint("Gerar Rateio");
    PublicarAcaoResultado("actGerarRateioNFe");
    auto& n = Notas();
    for (const char* nome :
         {"NUMERODOCUMENTO", "NOMEEMITENTE", "NOMEDESTINATARIO", "NATUREZAOPERACAO", "DATAEMISSAO",
          "DESCRICAOPRODUTO", "VALOR", "CNPJEMITENTE", "CNPJDESTINATARIO", "CHAVEACESSO", "ARQUIVO"})
        n.FieldByName(nome).SetReadOnly(true);
    for (const char* nome :
         {"CODIGOEMPRESA", "CODIGOESTAB", "SEQ", "TIPONF", "CNPJEMITENTE", "CNPJDESTINATARIO",
          "CODIGOPESSOAEMIT", "CODIGOPESSOADEST", "TEMALTERACAO", "ARQUIVO"})
        n.FieldByName(nome).SetVisible(false);
    auto& d = RateioNotas();
    for (const char* nome : {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOPESSOA", "PERCENTUAL", "VALOR",
                             "NOMEIMOVEL", "TIPOLANCAMENTOLCDPR"})
        d.FieldByName(nome).SetReadOnly(true);
    for (const char* nome : {"CODIGOEMPRESACONTA", "SEQ", "SEQDET", "CODIGOIMOVEL", "TEMALTERACAO"})
        d.FieldByName(nome).SetVisible(false);
    n.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) { NotaAntesGravar(ds); });
    d.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) {
        if (carregando_) return;
        if (fw::Trim(ds.FieldByName("ORIGEMRECURSO").AsString()) != "111")
            ds.FieldByName("CODIGOCONTABANCARIA").SetValue(fw::Variant());
        ValidarContaBancaria(ds);
    });
}

void TVornDPImportacaoNFeLCDPR::ValidarDado() {
    TVornDPGerarRateioLancamentoBase::ValidarDado();
    const bool pasta = !fw::Trim(Param("pDiretorio").GetAsString()).empty();
    const bool arquivo = !fw::Trim(Param("pArquivo").GetAsString()).empty();
    // In the browser the invoices are uploaded; the server's folders are never listed for it.
    if (pasta && fw::EhHttpExe()) throw fw::EnParam("pDiretorio", "Envie os arquivos XML das notas fiscais.");
    if (!pasta && !arquivo) throw fw::EnParam("pDiretorio", "Informe o diretório dos XMLs.");
    ValidarOrigemLctoCtb();
}

std::filesystem::path TVornDPImportacaoNFeLCDPR::CaminhoNaPastaDados(const char* alias) {
    try {
        return fw::CaminhoDentroDe(fw::PegarPastaDados(), fw::Trim(Param(alias).GetAsString()));
    } catch (const fw::ENError&) {
        throw fw::EnParam(alias, "O caminho informado deve estar dentro da pasta de dados da instalação.");
    }
}

void TVornDPImportacaoNFeLCDPR::actGravarExecute() {
    Salvar();
}

// A changed operation drops the invoice's apportionment; any edit marks the invoice for saving.
void TVornDPImportacaoNFeLCDPR::NotaAntesGravar(fw::TnClientDataSet& ds) {
    if (carregando_) return;
    const auto& op = ds.FieldByName("CODIGOOPERACAOLCDPR");
    if (op.IsNull() || op.OldValue().AsString() != op.Value().AsString()) {
        auto& d = RateioNotas();
        const auto seq = InteiroCampo(ds, "SEQ");
        for (d.First(); !d.Eof();)
            if (InteiroCampo(d, "SEQ") == seq)
                d.Delete();
            else
                d.Next();
    }
    fw::GravarAutomatico(ds.FieldByName("TEMALTERACAO"), fw::Variant(1));
    SetTemAlteracao(true);
}

void TVornDPImportacaoNFeLCDPR::ExecutarProcesso() {
    TVornDPGerarRateioLancamentoBase::ExecutarProcesso();
    if (!fw::Trim(Param("pArquivo").GetAsString()).empty()) {
        CarregarArquivos({CaminhoNaPastaDados("pArquivo")});
        return;
    }
    const auto pasta = CaminhoNaPastaDados("pDiretorio");
    std::error_code erro;
    if (!std::filesystem::is_directory(pasta, erro))
        throw fw::EnParam("pDiretorio", "Diretório dos XMLs não encontrado.");
    std::vector<std::filesystem::path> arquivos;
    for (const auto& e : std::filesystem::directory_iterator(pasta, erro))
        if (e.is_regular_file()) arquivos.push_back(e.path());
    // Sorted, so every run numbers the files alike.
    std::sort(arquivos.begin(), arquivos.end());
    CarregarArquivos(arquivos);
}

std::string TVornDPImportacaoNFeLCDPR::DocumentoEstab() {
    const auto rs =
        fw::ExecutarSQL(GetSessao().GetConexao(),
                        "select TIPOINSCR, INSCRFEDERAL, CPFRESPCNO from ESTAB where CODIGOEMPRESA = "
                        ":pEmpresa and CODIGOESTAB = :pEstab",
                        {fw::Variant(empresa_), fw::Variant(estab_)});
    if (rs->IsEmpty() || rs->Valor(0, 0).IsNull()) return {};
    const auto tipo = rs->Valor(0, 0).AsInt();
    const auto& numero = tipo == 3 ? rs->Valor(0, 2) : rs->Valor(0, 1);
    return tipo >= 1 && tipo <= 3 && !numero.IsNull() ? DigitosDocNFe(numero.AsString()) : std::string();
}

// Imported while its total entry is there: an invoice whose entry was deleted may come in again.
bool TVornDPImportacaoNFeLCDPR::NotaImportada(const std::string& chaveAcesso) {
    return !fw::ExecutarSQL(
                GetSessao().GetConexao(),
                "select N.CHAVEACESSO from NFEIMPORTADALCDPR N join LCTOCTB L on L.CODIGOEMPRESA = "
                "N.CODIGOEMPRESA and L.CHAVELCTOCTB = N.CHAVELCTOCTB where N.CHAVEACESSO = :pChave",
                {fw::Variant(chaveAcesso)})
                ->IsEmpty();
}

std::int64_t TVornDPImportacaoNFeLCDPR::PessoaDaParte(const ParteNFe& parte, bool inserir) {
    if (DigitosDocNFe(parte.CPFCNPJ).empty()) return 0;
    auto& con = GetSessao().GetConexao();
    fw::TnUtilPessoa pessoas(con);
    if (const auto codigo = pessoas.EncontrarPessoaPorInscrFed(parte.CPFCNPJ)) return *codigo;
    if (!inserir) return 0;
    fw::DadosPessoa d{.nome = parte.Nome.empty() ? parte.CPFCNPJ : parte.Nome,
                      .tipoInscr = parte.pessoaFisica ? 1 : 2,
                      .inscrFederal = parte.CPFCNPJ,
                      .endereco = parte.Lgr,
                      .bairro = parte.Bairro,
                      .cep = DigitosDocNFe(parte.CEP),
                      .siglaEstado = parte.UF,
                      .inscrEstad = DigitosDocNFe(parte.IE)};
    if (const auto numero = fw::InteiroOuZero(parte.Numero)) d.numero = numero;
    if (const auto rais = DigitosDocNFe(parte.CodigoMunic); !rais.empty() && rais.size() <= 9)
        if (const auto m = fw::TnUtilMunicipio(con).EncontrarMunicipioCodigoRais(std::stoll(rais)))
            d.codigoMunic = m->codigoMunic;
    return pessoas.AlterarInserirPessoa(d);
}

void TVornDPImportacaoNFeLCDPR::CarregarArquivos(const std::vector<std::filesystem::path>& arquivos) {
    empresa_ = fw::InteiroOuZero(fw::Trim(Param("pCodigoEmpresa").GetAsString()));
    estab_ = fw::InteiroOuZero(fw::Trim(Param("pCodigoEstab").GetAsString()));
    GetSessao().ExigirEmpresa(empresa_);
    notas_.clear();
    carregando_ = true;
    Notas().EmptyDataSet();
    RateioNotas().EmptyDataSet();
    LeituraNotas leitura{.documento = DocumentoEstab()};
    Progresso().Iniciar(static_cast<std::int64_t>(arquivos.size()), "Lendo os arquivos XML...");
    try {
        for (const auto& arquivo : arquivos) {
            Progresso().Avancar();
            const auto nome = arquivo.filename().string();
            if (!EhZipNFe(arquivo)) {
                CarregarNota(leitura, nome, LeitorNFeLCDPR::LerArquivo(arquivo));
                continue;
            }
            // Each invoice of a zip is read as a file of the folder, named by the archive's name for it.
            bool naNota = false;
            try {
                fw::PercorrerMembros(arquivo, LeitorNFeLCDPR::kTamanhoMaximo,
                                     [&](const std::string& membro, std::optional<std::string> bytes) {
                                         naNota = true;
                                         CarregarNota(leitura, fmt::format("{} ({})", membro, nome),
                                                      bytes ? LeitorNFeLCDPR::LerTexto(std::move(*bytes))
                                                            : LeitorNFeLCDPR::RecusaTamanho());
                                         naNota = false;
                                     });
            } catch (const fw::ENError& e) {
                // Only the archive's own failure is this file's; an invoice's is the run's.
                if (naNota) throw;
                fw::Log::Erro("Importação NF-e LCDPR: {}: {}", nome, e.what());
                CarregarNota(leitura, nome, RecusaNFe{"o arquivo zip não pôde ser lido."});
            }
        }
    } catch (...) {
        carregando_ = false;
        throw;
    }
    carregando_ = false;
    Notas().MergeChangeLog();
    Notas().First();
    SetTemAlteracao(false);
    if (notas_.empty())
        MsgTree(fw::TipoMensagem::Aviso, "Nenhuma NF-e foi encontrada nos arquivos informados.");
}

// Read by its first bytes, as a zip without the extension is still one; a ".zip" that is not one is told.
bool TVornDPImportacaoNFeLCDPR::EhZipNFe(const std::filesystem::path& arquivo) {
    if (fw::MesmoTexto(arquivo.extension().string(), ".zip")) return true;
    std::ifstream in(arquivo, std::ios::binary);
    char inicio[4] = {};
    return in.read(inicio, sizeof inicio) && std::string_view(inicio, sizeof inicio) == "PK\x03\x04";
}

// Every file counts in the invoices' sequence, also one that is skipped.
void TVornDPImportacaoNFeLCDPR::CarregarNota(LeituraNotas& leitura, const std::string& nome,
                                             std::variant<NotaNFe, RecusaNFe> lido) {
    const int seq = ++leitura.seq;
    std::string motivo;
    if (const auto* recusa = std::get_if<RecusaNFe>(&lido)) {
        motivo = recusa->motivo;
    } else {
        const auto& nota = std::get<NotaNFe>(lido);
        if (NotaImportada(nota.chaveAcesso))
            motivo = fmt::format("a NF-e {} já foi importada.", nota.chaveAcesso);
        else if (auto it = leitura.chaves.find(nota.chaveAcesso); it != leitura.chaves.end())
            motivo = fmt::format("a NF-e {} já está no arquivo {}.", nota.chaveAcesso, it->second);
    }
    if (!motivo.empty()) {
        if (leitura.grupoIgnorados < 0)
            leitura.grupoIgnorados = MsgTree(fw::TipoMensagem::Titulo, "Arquivos ignorados na importação:");
        MsgTree(fw::TipoMensagem::Aviso, nome + ": " + motivo, leitura.grupoIgnorados);
        return;
    }
    NotaCarregada carregada{.nota = std::get<NotaNFe>(std::move(lido)), .arquivo = fw::CortarUTF8(nome, 255)};
    leitura.chaves[carregada.nota.chaveAcesso] = nome;
    AdicionarNota(seq, carregada);
    const auto emit = DigitosDocNFe(carregada.nota.emitente.CPFCNPJ);
    const auto dest = DigitosDocNFe(carregada.nota.destinatario.CPFCNPJ);
    if (leitura.documento != emit && leitura.documento != dest) {
        if (leitura.grupoDivergentes < 0)
            leitura.grupoDivergentes =
                MsgTree(fw::TipoMensagem::Aviso, "Arquivos XMLs processados com "
                                                 "Emitente/Destinatário divergente com a "
                                                 "Empresa selecionada.");
        MsgTree(fw::TipoMensagem::Aviso,
                fmt::format("{} - Emitente: {} - Destinatário: {}.", nome, carregada.nota.emitente.CPFCNPJ,
                            carregada.nota.destinatario.CPFCNPJ),
                leitura.grupoDivergentes);
    }
    if (!carregada.nota.avisos.empty()) {
        if (leitura.grupoSemValor < 0)
            leitura.grupoSemValor =
                MsgTree(fw::TipoMensagem::Aviso, "Arquivos XMLs carregados sem autorização confirmada:");
        for (const auto& aviso : carregada.nota.avisos)
            MsgTree(fw::TipoMensagem::Aviso, nome + ": " + aviso, leitura.grupoSemValor);
    }
    notas_[seq] = std::move(carregada);
}

void TVornDPImportacaoNFeLCDPR::AdicionarNota(int seq, const NotaCarregada& c) {
    auto& n = Notas();
    const auto& nota = c.nota;
    // Persons are only looked up here; new ones are inserted when the invoice is saved.
    const auto emit = PessoaDaParte(nota.emitente, false);
    const auto dest = PessoaDaParte(nota.destinatario, false);
    n.Append();
    const auto campo = [&n](const char* nome, const fw::Variant& v) {
        fw::GravarAutomatico(n.FieldByName(nome), v);
    };
    campo("CODIGOEMPRESA", fw::Variant(empresa_));
    campo("CODIGOESTAB", fw::Variant(estab_));
    campo("SEQ", fw::Variant(seq));
    campo("TIPONF", fw::Variant(nota.tipoNF));
    campo("NUMERODOCUMENTO", fw::Variant(static_cast<long long>(nota.numero)));
    campo("CNPJEMITENTE", fw::Variant(nota.emitente.CPFCNPJ));
    campo("CNPJDESTINATARIO", fw::Variant(nota.destinatario.CPFCNPJ));
    campo("NOMEEMITENTE", fw::Variant(NomeParteNFe(emit, nota.emitente.Nome)));
    campo("NOMEDESTINATARIO", fw::Variant(NomeParteNFe(dest, nota.destinatario.Nome)));
    campo("NATUREZAOPERACAO", fw::Variant(nota.naturezaOperacao));
    campo("DATAEMISSAO", fw::Variant(nota.dataEmissao));
    campo("DESCRICAOPRODUTO", fw::Variant(nota.produtos));
    campo("VALOR", fw::Variant(nota.valor));
    campo("CODIGOPESSOAEMIT", CodigoOuNuloLCDPR(emit));
    campo("CODIGOPESSOADEST", CodigoOuNuloLCDPR(dest));
    campo("TEMALTERACAO", fw::Variant(0));
    campo("CHAVEACESSO", fw::Variant(nota.chaveAcesso));
    campo("ARQUIVO", fw::Variant(c.arquivo));
    n.Post();
}

void TVornDPImportacaoNFeLCDPR::GerarRateio() {
    auto& n = Notas();
    if (n.EmEdicao()) n.Post();
    auto& motor = Rateio();
    motor.Limpar();
    for (n.First(); !n.Eof(); n.Next()) {
        if (InteiroCampo(n, "TEMALTERACAO") == 0) continue;
        if (InteiroCampo(n, "CONTACTBDEB") == 0 && InteiroCampo(n, "CONTACTBCRED") == 0)
            throw fw::EnField("CONTACTBDEB",
                              "Necessário informar Conta Débito ou Conta Crédito para geração do "
                              "Rateio dos Lançamento do Produtor Rural.");
        if (InteiroCampo(n, "CODIGOHISTCTB") == 0)
            throw fw::EnField("CODIGOHISTCTB", "Necessário informar o Histórico para geração do Rateio dos "
                                               "Lançamento do Produtor Rural.");
        if (InteiroCampo(n, "CODIGOOPERACAOLCDPR") == 0)
            throw fw::EnField("CODIGOOPERACAOLCDPR",
                              "Necessário informar a Operação do Produtor Rural para geração "
                              "do Rateio dos Lançamento do Produtor Rural.");
        motor.LstLctoCtbParam().push_back(
            {.CodigoEmpresa = empresa_,
             .CodigoEstab = estab_,
             .Sequencia = InteiroCampo(n, "SEQ"),
             .Data = n.FieldByName("DATAEMISSAO").Value().AsData(),
             .Operacao = static_cast<int>(InteiroCampo(n, "CODIGOOPERACAOLCDPR")),
             .Valor = n.FieldByName("VALOR").Value().AsDecimal(),
             .CodigoHistorico = static_cast<int>(InteiroCampo(n, "CODIGOHISTCTB")),
             .ComplementoHistorico = n.FieldByName("COMPLHIST").AsString()});
    }
    auto& d = RateioNotas();
    carregando_ = true;
    try {
        d.EmptyDataSet();
        motor.ProcessarLancamento(&Progresso());
        for (const auto& aviso : motor.Avisos())
            MsgTree(fw::TipoMensagem::Aviso, aviso);
        for (const auto& lcto : motor.LstLancamento()) {
            int seqDet = 0;
            for (const auto& op : lcto.LstRateioOperacao)
                for (const auto& e : op.LstRateioExploracao) {
                    d.Append();
                    const auto campo = [&d](const char* nome, const fw::Variant& v) {
                        fw::GravarAutomatico(d.FieldByName(nome), v);
                    };
                    campo("CODIGOEMPRESA", CodigoOuNuloLCDPR(e.CodigoEmpresa));
                    campo("CODIGOEMPRESACONTA", CodigoOuNuloLCDPR(e.CodigoEmpresa));
                    campo("CODIGOESTAB", CodigoOuNuloLCDPR(e.CodigoEstab));
                    campo("SEQ", fw::Variant(static_cast<long long>(lcto.Sequencia)));
                    campo("SEQDET", fw::Variant(++seqDet));
                    campo("CODIGOPESSOA", CodigoOuNuloLCDPR(e.CodigoPessoa));
                    campo("CONTACTBDEB", CodigoOuNuloLCDPR(e.ContaDebito));
                    campo("CONTACTBCRED", CodigoOuNuloLCDPR(e.ContaCredito));
                    campo("VALOR", fw::Variant(e.Valor));
                    campo("TIPODOCUMENTO", CodigoOuNuloLCDPR(op.TipoDocumento));
                    campo("TIPOLANCAMENTOLCDPR", fw::Variant(op.TipoLancamentoLCDPR));
                    campo("ORIGEMRECURSO",
                          e.OrigemRecurso.empty() ? fw::Variant() : fw::Variant(e.OrigemRecurso));
                    campo("CODIGOCONTABANCARIA", CodigoOuNuloLCDPR(e.ContaBancaria));
                    campo("CODIGOIMOVEL", fw::Variant(e.CodigoImovel));
                    campo("NOMEIMOVEL", fw::Variant(e.NomeImovel));
                    campo("PERCENTUAL", fw::Variant(e.Percentual));
                    campo("TEMALTERACAO", fw::Variant(1));
                    d.Post();
                }
        }
    } catch (...) {
        carregando_ = false;
        throw;
    }
    carregando_ = false;
}

void TVornDPImportacaoNFeLCDPR::Salvar() {
    auto& n = Notas();
    auto& d = RateioNotas();
    if (n.EmEdicao()) n.Post();
    if (d.EmEdicao()) d.Post();
    for (d.First(); !d.Eof(); d.Next()) {
        if (InteiroCampo(d, "CODIGOEMPRESA") == 0) continue;
        if (InteiroCampo(d, "CONTACTBDEB") == 0) throw fw::EnField("CONTACTBDEB", "Debite inválida.");
        if (InteiroCampo(d, "CONTACTBCRED") == 0) throw fw::EnField("CONTACTBCRED", "Credite inválida.");
        if (fw::Trim(d.FieldByName("ORIGEMRECURSO").AsString()).empty() &&
            InteiroCampo(d, "TIPOLANCAMENTOLCDPR") != TVornRateioLancamento::kTipoSemQ100)
            throw fw::EnField("ORIGEMRECURSO", "Origem Recurso inválido.");
        ValidarContaBancaria(d);
    }
    const auto origem = PegarOrigemLctoCtb();
    auto& con = GetSessao().GetConexao();
    int gravadas = 0;
    int falhas = 0;
    {
        fw::Transacao transacao(con);
        GravacaoRateioLCDPR gravacao(GetSessao(), "LCDPR");
        for (n.First(); !n.Eof(); n.Next()) {
            if (InteiroCampo(n, "TEMALTERACAO") == 0) continue;
            const auto seq = static_cast<int>(InteiroCampo(n, "SEQ"));
            const auto& carregada = notas_.at(seq);
            try {
                fw::Savepoint savepoint(con);
                // New persons go with the invoice: an abandoned or failed save leaves none.
                const auto emit = PessoaDaParte(carregada.nota.emitente, true);
                const auto dest = PessoaDaParte(carregada.nota.destinatario, true);
                GrupoLctoLCDPR grupo{.empresa = empresa_,
                                     .estab = estab_,
                                     .data = n.FieldByName("DATAEMISSAO").Value().AsData(),
                                     .historico = CodigoOuNuloLCDPR(InteiroCampo(n, "CODIGOHISTCTB")),
                                     .complemento = n.FieldByName("COMPLHIST").AsString(),
                                     .operacao = static_cast<int>(InteiroCampo(n, "CODIGOOPERACAOLCDPR")),
                                     .principal =
                                         DetalheLctoLCDPR{.empresa = empresa_,
                                                          .estab = estab_,
                                                          .contaDebito = InteiroCampo(n, "CONTACTBDEB"),
                                                          .contaCredito = InteiroCampo(n, "CONTACTBCRED"),
                                                          .valor = n.FieldByName("VALOR").Value().AsDecimal(),
                                                          .origem = kOrigemContabilidade}};
                for (d.First(); !d.Eof(); d.Next()) {
                    if (InteiroCampo(d, "SEQ") != seq) continue;
                    // Expenses are the issuer's; otherwise the other party by the invoice's direction.
                    const auto tipoNF = InteiroCampo(n, "TIPONF");
                    const std::int64_t contraparte =
                        InteiroCampo(d, "TIPOLANCAMENTOLCDPR") == TVornRateioLancamento::kTipoDespesa
                            ? emit
                            : (tipoNF == 0 ? emit : (tipoNF == 1 ? dest : 0));
                    auto det = DetalheDaParte(d, origem, contraparte);
                    if (det.empresa == 0 || det.estab == 0 || det.valor <= fw::Decimal()) continue;
                    grupo.participante = contraparte;
                    grupo.detalhes.push_back(std::move(det));
                }
                const auto r = gravacao.Gravar(grupo);
                // A record left by an invoice whose entry was deleted gives way; a live one refuses by the
                // key.
                if (!NotaImportada(carregada.nota.chaveAcesso))
                    fw::ExecutarSQLDireto(con, "delete from NFEIMPORTADALCDPR where CHAVEACESSO = :pChave",
                                          {fw::Variant(carregada.nota.chaveAcesso)});
                fw::ExecutarSQLDireto(
                    con,
                    "insert into NFEIMPORTADALCDPR (CHAVEACESSO, CODIGOEMPRESA, CHAVELCTOCTB, "
                    "NUMERODOCUMENTO, ARQUIVO, DATAHORAIMPORTACAO) values (:pChave, :pEmpresa, "
                    ":pLcto, :pNumero, :pArquivo, :pMomento)",
                    {fw::Variant(carregada.nota.chaveAcesso), fw::Variant(empresa_),
                     fw::Variant(static_cast<long long>(r.chaveOrigem)),
                     fw::Variant(static_cast<long long>(carregada.nota.numero)),
                     fw::Variant(carregada.arquivo), fw::Variant(fw::DataHora::Agora())});
                savepoint.Confirmar();
                ++gravadas;
            } catch (const fw::EBancoDados& e) {
                fw::Log::Erro("Importação NF-e LCDPR: {}: {}", carregada.arquivo, e.what());
                // The access key taken meanwhile by another session is the likely cause of a refusal here.
                MsgTree(
                    fw::TipoMensagem::Erro,
                    fmt::format("{}: a NF-e não foi gravada (já importada ou recusada pelo banco de dados).",
                                carregada.arquivo));
                ++falhas;
            } catch (const std::exception& e) {
                MsgTree(fw::TipoMensagem::Erro,
                        fmt::format("{}: {} A NF-e não foi gravada.", carregada.arquivo, e.what()));
                ++falhas;
            }
        }
        transacao.Confirmar();
    }
    if (gravadas > 0) MsgTree(fw::TipoMensagem::Sucesso, "Lançamentos gravados com sucesso.");
    if (gravadas == 0 && falhas == 0) MsgTree(fw::TipoMensagem::Aviso, "Nenhuma NF-e alterada para gravar.");
    carregando_ = true;
    n.EmptyDataSet();
    d.EmptyDataSet();
    carregando_ = false;
    SetTemAlteracao(false);
}

static const fw::RegistrarClasse<TVornDPImportacaoNFeLCDPR> regDPImportacaoNFeLCDPR{
    "TVornDPImportacaoNFeLCDPR", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPImportacaoNFeLCDPR, "TVornDPImportacaoNFeLCDPR")};

} // namespace vorn
