/*
 * Checks the zip functions through real files in a temporary folder: what CompressLista writes is
 * listed, read or extracted again and compared with the source bytes. Archives it would not
 * produce, such as those with folder entries or with names that lead out of the folder, are put
 * together byte by byte by ZipArmazenado from 16 and 32 bit fields. A refusal is mostly tested in
 * two halves: the call must raise ENError, and a call that writes must leave no partial output
 * behind.
 */
#include "framework/base/Zip.h"

#include "framework/base/Erros.h"
#include "framework/base/Hash.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace fw {
namespace {

namespace fs = std::filesystem;
using teste::PastaTemporaria;

// Low byte first, as zip fields are stored, whatever the byte order of the machine: 0x0403 is
// appended as 03 04.
void Anexar16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
// The low half goes first, so 0x04034b50 comes out as 50 4b 03 04, the "PK" mark that opens a
// local header.
void Anexar32(std::string& s, std::uint32_t v) {
    Anexar16(s, static_cast<std::uint16_t>(v & 0xFFFF));
    Anexar16(s, static_cast<std::uint16_t>(v >> 16));
}

// A stored (uncompressed) zip with the entries exactly as named, so a test can hold names that our own
// CompressLista never writes.
std::string ZipArmazenado(const std::vector<std::pair<std::string, std::string>>& membros) {
    // The central directory repeats each entry's fields but must follow all the local entries, so
    // the two grow side by side and are joined at the end.
    std::string locais, central;
    for (const auto& [nome, conteudo] : membros) {
        const auto crc = Crc32(conteudo);
        const auto tamanho = static_cast<std::uint32_t>(conteudo.size());
        // Taken before the header is appended, so it points at the entry's own signature. The
        // first entry is at 0; after "ok.txt" holding "ok" the next one is at 38, which is 30
        // header bytes, 6 of name and 2 of content.
        const auto deslocamento = static_cast<std::uint32_t>(locais.size());
        Anexar32(locais, 0x04034b50);
        for (std::uint16_t v : {20, 0, 0, 0, 0x21})
            Anexar16(locais, v); // version, flags, stored, time, date
        Anexar32(locais, crc);
        // Compressed and plain size, equal because the content is stored as it is.
        Anexar32(locais, tamanho);
        Anexar32(locais, tamanho);
        Anexar16(locais, static_cast<std::uint16_t>(nome.size()));
        Anexar16(locais, 0);
        locais += nome + conteudo;

        Anexar32(central, 0x02014b50);
        for (std::uint16_t v : {20, 20, 0, 0, 0, 0x21})
            Anexar16(central, v); // made by, needed, flags, stored, time, date
        Anexar32(central, crc);
        Anexar32(central, tamanho);
        Anexar32(central, tamanho);
        Anexar16(central, static_cast<std::uint16_t>(nome.size()));
        for (std::uint16_t v : {0, 0, 0, 0})
            Anexar16(central, v); // extra, comment, disk, internal attributes
        Anexar32(central, 0);
        Anexar32(central, deslocamento);
        central += nome;
    }
    // The end record gives the entry count twice, for this disk and for the whole archive, then
    // the size and start of the central directory, which begins right where the local entries end.
    // With no entries this record is the whole file, and still a valid empty zip.
    std::string fim;
    Anexar32(fim, 0x06054b50);
    Anexar16(fim, 0);
    Anexar16(fim, 0);
    Anexar16(fim, static_cast<std::uint16_t>(membros.size()));
    Anexar16(fim, static_cast<std::uint16_t>(membros.size()));
    Anexar32(fim, static_cast<std::uint32_t>(central.size()));
    Anexar32(fim, static_cast<std::uint32_t>(locais.size()));
    Anexar16(fim, 0);
    return locais + central + fim;
}

// 5000 bytes that run through all 256 values, as 7 and 256 share no factor. Zeros and line breaks
// are among them, so a copy that stops at a zero or converts line ends would show.
std::string Binario() {
    std::string s;
    for (int i = 0; i < 5000; ++i)
        s.push_back(static_cast<char>(i * 7 % 256));
    return s;
}

TEST(ZipTest, CompactaListaEExtrai) {
    PastaTemporaria pasta;
    const auto a = pasta.Criar("origem/a.txt", "conteúdo de a");
    const auto b = pasta.Criar("origem/sub/b.bin", Binario());
    const auto zip = pasta.Caminho() / "saida.zip";
    CompressLista(zip, {a, b});
    // Entries carry only the file name, without "origem/sub/", in the order of the list.
    EXPECT_EQ(ListarMembros(zip), (std::vector<std::string>{"a.txt", "b.bin"}));

    ExtrairTudo(zip, pasta.Caminho() / "destino");
    EXPECT_EQ(PastaTemporaria::Ler(pasta.Caminho() / "destino" / "a.txt"), "conteúdo de a");
    EXPECT_EQ(PastaTemporaria::Ler(pasta.Caminho() / "destino" / "b.bin"), Binario());

    // Compressing again replaces the archive.
    CompressLista(zip, {b});
    EXPECT_EQ(ListarMembros(zip), std::vector<std::string>{"b.bin"});
}

TEST(ZipTest, FalhaSemDeixarZipParcial) {
    PastaTemporaria pasta;
    const auto a = pasta.Criar("a.txt", "a");
    const auto outroA = pasta.Criar("outra/a.txt", "outro a");
    const auto zip = pasta.Caminho() / "saida.zip";
    // In order: no file at all, a missing file, two files that would both be stored as "a.txt",
    // and a folder. In the last three a good file comes first, so the failure may strike when
    // there is already something to write.
    const std::vector<fs::path> listasRuins[] = {
        {},
        {a, pasta.Caminho() / "nao-existe.txt"},
        {a, outroA},
        {a, pasta.Caminho() / "outra"},
    };
    for (const auto& lista : listasRuins) {
        EXPECT_THROW(CompressLista(zip, lista), ENError);
        EXPECT_FALSE(fs::exists(zip));
    }
    // An old archive is kept as it was.
    CompressLista(zip, {a});
    // outroA would also be stored as "a.txt", but with other content, so the check below tells the
    // old archive from a replaced one.
    EXPECT_THROW(CompressLista(zip, {outroA, pasta.Caminho() / "nao-existe.txt"}), ENError);
    EXPECT_EQ(LerMembroUnico(zip), (std::pair<std::string, std::string>{"a.txt", "a"}));
}

TEST(ZipTest, LerMembroUnico) {
    PastaTemporaria pasta;
    const auto zip = pasta.Caminho() / "um.zip";
    CompressLista(zip, {pasta.Criar("dados.bin", Binario())});
    const auto [nome, bytes] = LerMembroUnico(zip);
    EXPECT_EQ(nome, "dados.bin");
    EXPECT_EQ(bytes, Binario());

    // A folder entry does not count as a file.
    const auto comPasta = pasta.Criar("com-pasta.zip", ZipArmazenado({{"pasta/", ""}, {"pasta/x.txt", "x"}}));
    // The name comes back as stored, with its folder, and is not cut to "x.txt".
    EXPECT_EQ(LerMembroUnico(comPasta), (std::pair<std::string, std::string>{"pasta/x.txt", "x"}));
}

TEST(ZipTest, LerMembroUnicoRecusaOutrasQuantidades) {
    PastaTemporaria pasta;
    const auto dois = pasta.Caminho() / "dois.zip";
    CompressLista(dois, {pasta.Criar("a.txt", "a"), pasta.Criar("b.txt", "b")});
    // A plain try instead of EXPECT_THROW, because the message must also give the number of files
    // found.
    try {
        LerMembroUnico(dois);
        FAIL() << "zip com dois arquivos aceito";
    } catch (const ENError& e) {
        EXPECT_NE(std::string(e.what()).find("contém 2 arquivos"), std::string::npos) << e.what();
    }
    // An archive without entries can be listed, but it has no single member to read.
    const auto vazio = pasta.Criar("vazio.zip", ZipArmazenado({}));
    EXPECT_TRUE(ListarMembros(vazio).empty());
    EXPECT_THROW(LerMembroUnico(vazio), ENError);
    EXPECT_THROW(LerMembroUnico(pasta.Criar("nao-zip.zip", "isto não é um zip")), ENError);
    EXPECT_THROW(LerMembroUnico(pasta.Caminho() / "nao-existe.zip"), ENError);
}

TEST(ZipTest, ExtrairRecusaNomesQueSaemDaPasta) {
    PastaTemporaria pasta;
    const auto destino = pasta.Caminho() / "destino";
    for (const std::string nome : {"../evil", "a/../../evil", "..\\evil", "/tmp/evil", "\\evil", "C:/evil"}) {
        // The good entry comes first: nothing may be written when any name is refused.
        const auto zip = pasta.Criar("hostil.zip", ZipArmazenado({{"ok.txt", "ok"}, {nome, "mal"}}));
        // Shows that the name reached the archive unchanged and that this round's file replaced
        // the last one; otherwise the refusal below could be due to something else.
        ASSERT_EQ(ListarMembros(zip).back(), nome);
        EXPECT_THROW(ExtrairTudo(zip, destino), ENError) << nome;
        // Not even the folder may be made, which also lets the next name start from the same
        // state.
        EXPECT_FALSE(fs::exists(destino)) << nome;
    }
    EXPECT_FALSE(fs::exists(pasta.Caminho().parent_path() / "evil"));

    // Two dots inside a name are harmless: "c..d.txt" must be extracted, as only a name that
    // leaves the folder is refused.
    const auto bom = pasta.Criar("bom.zip", ZipArmazenado({{"a/", ""}, {"a/b.txt", "b"}, {"c..d.txt", "c"}}));
    ExtrairTudo(bom, destino);
    EXPECT_EQ(PastaTemporaria::Ler(destino / "a" / "b.txt"), "b");
    EXPECT_EQ(PastaTemporaria::Ler(destino / "c..d.txt"), "c");
}

// A small archive may unpack to any size: the bytes are counted as they come, and nothing is left behind.
TEST(ZipTest, ExtrairMembroUnicoParaNoLimite) {
    PastaTemporaria pasta;
    const auto grande = pasta.Criar("grande.txt", std::string(2'000'000, '0'));
    const auto zip = pasta.Caminho() / "bomba.zip";
    CompressLista(zip, {grande});
    // Makes sure that the archive is far smaller than its content, so that its file size could not
    // give the excess away.
    ASSERT_LT(fs::file_size(zip), 100'000u);
    const auto destino = pasta.Caminho() / "extraido.txt";
    EXPECT_THROW(ExtrairMembroUnico(zip, destino, 1'000'000), ENError);
    EXPECT_FALSE(fs::exists(destino));
    // The limit is inclusive: exactly 2,000,000 bytes pass under a limit of 2,000,000.
    EXPECT_EQ(ExtrairMembroUnico(zip, destino, 2'000'000), "grande.txt");
    EXPECT_EQ(fs::file_size(destino), 2'000'000u);
    const auto dois = pasta.Caminho() / "dois.zip";
    CompressLista(dois, {grande, pasta.Criar("b.txt", "b")});
    // The limit is well above the 2,000,001 bytes of both files, so the refusal can only come from
    // there being two.
    EXPECT_THROW(ExtrairMembroUnico(dois, pasta.Caminho() / "x.txt", 10'000'000), ENError);
    EXPECT_FALSE(fs::exists(pasta.Caminho() / "x.txt"));
}

// Every file in archive order, folders left out; one that unpacks past the limit comes without bytes and the
// next ones still come.
TEST(ZipTest, PercorrerMembrosComLimite) {
    PastaTemporaria pasta;
    const auto zip = pasta.Caminho() / "varios.zip";
    CompressLista(zip, {pasta.Criar("a.xml", "<a/>"), pasta.Criar("grande.xml", std::string(2'000'000, '0')),
                        pasta.Criar("sub/b.xml", "<b/>")});
    // An empty optional stands for a file past the limit, which a plain string could not tell from
    // an empty file.
    std::vector<std::pair<std::string, std::optional<std::string>>> lidos;
    const auto ler = [&lidos](const std::string& nome, std::optional<std::string> bytes) {
        lidos.emplace_back(nome, std::move(bytes));
    };
    PercorrerMembros(zip, 1'000'000, ler);
    using Lidos = std::vector<std::pair<std::string, std::optional<std::string>>>;
    EXPECT_EQ(lidos, (Lidos{{"a.xml", "<a/>"}, {"grande.xml", std::nullopt}, {"b.xml", "<b/>"}}));

    lidos.clear();
    PercorrerMembros(pasta.Criar("com-pasta.zip", ZipArmazenado({{"p/", ""}, {"p/x.xml", "x"}})), 10, ler);
    EXPECT_EQ(lidos, (Lidos{{"p/x.xml", "x"}}));
    // A broken archive raises instead of passing for one with no files.
    EXPECT_THROW(PercorrerMembros(pasta.Criar("nao-zip.zip", "isto não é um zip"), 10, ler), ENError);
}

} // namespace
} // namespace fw
